#include "platform/SqlConnection.h"
#include "support/PostgresTestServer.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

namespace {

struct ProcessRun {
    int exitCode = -1;
    QString out, err;
};

QString cliPath()
{
    return qEnvironmentVariable("LEDVIEW_CLI");
}

ProcessRun run(const QString& program, const QStringList& args, const QString& workingFolder = {},
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(program, args);
    ProcessRun result;
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

ProcessRun cli(const QStringList& args)
{
    return run(cliPath(), args);
}

class CliProcessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (cliPath().isEmpty())
            return;
        s_dir = std::make_unique<QTemporaryDir>();
        s_demo = cli({"demo", suite(), "--locations", "60", "--years", "2", "--seed", "3"});
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override
    {
        if (cliPath().isEmpty())
            GTEST_SKIP() << "LEDVIEW_CLI is not set";
        ASSERT_EQ(s_demo.exitCode, 0) << s_demo.err.toStdString();
    }

    static QString suite() { return s_dir->path() + QStringLiteral("/suite"); }
    static ProcessRun sql(const QString& statement) { return cli({"--home", suite(), "sql", statement}); }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline ProcessRun s_demo;
};

TEST_F(CliProcessTest, DemoPrintsItsSummary)
{
    EXPECT_TRUE(s_demo.out.contains(QStringLiteral("locations: 60"))) << s_demo.out.toStdString();
    EXPECT_TRUE(s_demo.out.contains(QStringLiteral("customers:")));
    EXPECT_TRUE(s_demo.out.contains(QStringLiteral("1-1 1-2 2-3")));
}

TEST(CliDemoTest, BigJournalsPrintTheirKeys)
{
    if (cliPath().isEmpty())
        GTEST_SKIP() << "LEDVIEW_CLI is not set";
    QTemporaryDir dir;
    const ProcessRun demo = cli({"demo", dir.path(), "--locations", "4", "--years", "0", "--big-journals", "16,8"});
    ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
    const QRegularExpression line(QStringLiteral("journal of about (\\d+) rows: (\\d+)-(\\d+)"));
    QStringList seen;
    for (auto match = line.globalMatch(demo.out); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        seen << m.captured(1) + QLatin1Char(':') + m.captured(3);
    }
    EXPECT_EQ(seen, (QStringList{"16:5", "8:6"})) << demo.out.toStdString();
}

TEST_F(CliProcessTest, SqlPrintsValuesTabSeparated)
{
    const ProcessRun r = sql(QStringLiteral("select 1615198, 1.5, -0.25, null, 'x'"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1615198\t1.5\t-0.25\t\tx\n"));
}

TEST_F(CliProcessTest, SqlPrintsStoredTextAndMoneyAsStored)
{
    const ProcessRun r = sql(QStringLiteral("select lookupname, 120.0, 'a b' from [tbl customer] where custkey = 1"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("O'BRIEN, "))) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("\t120\ta b\n"))) << r.out.toStdString();
}

TEST_F(CliProcessTest, SqlFindsTheSuiteThroughLedviewHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LEDVIEW_HOME"), suite());
    const ProcessRun r = run(cliPath(), {"sql", "select count(*) from [tbl location]"}, {}, environment);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("60\n"));
}

struct FailureCase {
    const char* statement;
    const char* message;
};

TEST_F(CliProcessTest, EngineErrorsExitOneWithTheMessage)
{
    const FailureCase cases[] = {
        {"select * from [no such table]", "no such table"},
        {"selec 1", "syntax error"},
        {"select 1; select 2", "one statement"},
        {"", "no statement"},
    };
    for (const auto& [statement, message] : cases) {
        const ProcessRun r = sql(QString::fromUtf8(statement));
        EXPECT_EQ(r.exitCode, 1) << statement;
        EXPECT_TRUE(r.out.isEmpty()) << statement;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(message))) << statement << ": " << r.err.toStdString();
    }
}

TEST_F(CliProcessTest, AFolderWithoutConfigurationIsNamed)
{
    QTemporaryDir empty;
    const ProcessRun r = cli({"--home", empty.path(), "sql", "select 1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("global.mdb"))) << r.err.toStdString();
}

TEST_F(CliProcessTest, UsageErrorsExitTwoWithUsage)
{
    // An unknown option is named whether or not a suite folder is found.
    const QStringList cases[] = {
        {},
        {"frobnicate"},
        {"--home"},
        {"--bogus", "sql", "select 1"},
        {"sql"},
        {"sql", "select 1", "select 2"},
        {"sql", "--bogus"},
        {"demo"},
        {"demo", "/tmp/x", "--locations", "many"},
        {"demo", "/tmp/x", "--years"},
        {"demo", "/tmp/x", "/tmp/y"},
        {"demo", "/tmp/x", "--big-journals", "100,x"},
        {"demo", "/tmp/x", "--big-journals", "0"},
        {"demo", "/tmp/x", "--bogus"},
        {"journal", "1-1", "--bogus"},
        {"account", "1-1", "--bogus"},
        {"balances", "1-1", "--as-of", "1/1/2020", "--bogus"},
        {"print", "1-1", "--pdf", "/tmp/x.pdf", "--bogus"},
        {"search", "--bogus"},
        {"entmeter-stand-in", "--bogus"},
        {"copy-billing"},
        {"copy-billing", "postgresql://host/db", "postgresql://host/db2"},
        {"copy-billing", "postgresql://host/db", "--bogus"},
    };
    for (const QStringList& args : cases) {
        const std::string where = args.join(' ').toStdString();
        for (const bool withSuite : {true, false}) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.remove(QStringLiteral("LEDVIEW_HOME"));
            if (withSuite)
                environment.insert(QStringLiteral("LEDVIEW_HOME"), suite());
            const ProcessRun r = run(cliPath(), args, {}, environment);
            EXPECT_EQ(r.exitCode, 2) << where;
            EXPECT_TRUE(r.err.contains(QStringLiteral("usage:"))) << where;
            if (args.contains("--bogus")) {
                EXPECT_TRUE(r.err.contains(QStringLiteral("--bogus"))) << where << ": " << r.err.toStdString();
            }
        }
    }
}

// Every command listed, and the hidden one, answers --help with its usage on stdout.
TEST_F(CliProcessTest, HelpAndVersionGoToStdoutAndExitZero)
{
    const ProcessRun help = cli({"--help"});
    ASSERT_EQ(help.exitCode, 0);
    QStringList commands{"entmeter-stand-in"};
    const QRegularExpression listed(QStringLiteral("^  ([a-z-]+) "), QRegularExpression::MultilineOption);
    for (auto match = listed.globalMatch(help.out); match.hasNext();)
        commands << match.next().captured(1);
    EXPECT_EQ(commands.size(), 9) << help.out.toStdString();
    for (const QString& command : commands) {
        const ProcessRun r = cli({command, "--help"});
        EXPECT_EQ(r.exitCode, 0) << command.toStdString();
        EXPECT_TRUE(r.out.startsWith("usage: ledview-cli [--home DIR] " + command + " ")) << r.out.toStdString();
    }
    const ProcessRun version = cli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("ledview-cli ")) << version.out.toStdString();
}

// Without --home or $LEDVIEW_HOME the folder ledview used last time serves; with
// none of these the command says every way of naming one.
TEST_F(CliProcessTest, WithoutASuiteFolderTheWaysAreNamed)
{
    QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LEDVIEW_HOME"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    const QStringList journal{"account", "1-1"};

    const ProcessRun none = run(cliPath(), journal, {}, environment);
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.out.isEmpty());
    for (const char* way : {"--home DIR", "LEDVIEW_HOME=DIR", "beside global.mdb", "ledview, which remembers"})
        EXPECT_TRUE(none.err.contains(QString::fromLatin1(way))) << way << ": " << none.err.toStdString();

    ASSERT_TRUE(QDir().mkpath(config.filePath("ledview")));
    QFile settings(config.filePath("ledview/ledview.conf"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[suite]\nfolder=" + suite().toUtf8() + "\n");
    settings.close();
    const ProcessRun remembered = run(cliPath(), journal, {}, environment);
    EXPECT_EQ(remembered.exitCode, 0) << remembered.err.toStdString();
    EXPECT_TRUE(remembered.out.contains(QStringLiteral("O'BRIEN"))) << remembered.out.toStdString();
}

TEST_F(CliProcessTest, EntmeterScriptComputesTheRequestedBill)
{
    const QString billDate =
        sql(QStringLiteral("select BillDate from [tbl reading] where LocKey = 1 and ChgOut = -1 limit 1"))
            .out.trimmed();
    ASSERT_EQ(billDate.size(), 10);
    const QString charges = QStringLiteral("select code, amount from [tbl bill detail] where lockey = 1"
                                           " and date = '%1' and adjusted = 0 order by code")
                                .arg(billDate);
    const QString before = sql(charges).out;
    ASSERT_FALSE(before.isEmpty());
    ASSERT_EQ(sql(QStringLiteral("delete from [tbl bill detail] where lockey = 1 and date = '%1' and code = 'WATER'"
                                 " and adjusted = 0")
                      .arg(billDate))
                  .exitCode,
              0);

    QFile request(suite() + QStringLiteral("/CompOneRdg.ini"));
    ASSERT_TRUE(request.open(QIODevice::WriteOnly));
    const QDate date = QDate::fromString(billDate, Qt::ISODate);
    request.write(QStringLiteral("1\r\n1\r\n%1\r\n10001\r\n").arg(date.toString(QStringLiteral("M/d/yyyy"))).toUtf8());
    request.close();

    const ProcessRun r = run(suite() + QStringLiteral("/entmeter"), {"cor"}, suite());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(suite() + QStringLiteral("/componerdgdone.ini")));
    // Computed from the unchanged readings, the bill matches the generated one.
    EXPECT_EQ(sql(charges).out, before);
}

// copy-billing moves the demo suite, hostile accounts included, onto a fresh server
// database of its own.
class CopyBillingPostgresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (cliPath().isEmpty())
            GTEST_SKIP() << "LEDVIEW_CLI is not set";
        ASSERT_TRUE(m_server.ready());
        const ProcessRun demo = cli({"demo", suite(), "--locations", "12", "--years", "1", "--seed", "5", "--hostile"});
        ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
    }

    QString suite() const { return m_dir.path() + QStringLiteral("/suite"); }
    ProcessRun copy(const QStringList& options = {}, const QString& uri = {}) const
    {
        return cli(QStringList{"--home", suite(), "copy-billing", uri.isEmpty() ? m_server.uri() : uri} + options);
    }
    QVariant onServer(const QString& sql) const
    {
        SqlConnection db = SqlConnection::open(m_server.uri());
        return db.scalar(sql);
    }

    QTemporaryDir m_dir;
    PostgresTestServer m_server;
};

// The value the program reads from the server is the one it reads from the file:
// numbers kept as text or as numeric come back as their exact decimal text.
bool sameValue(const QVariant& file, const QVariant& server)
{
    if (file.isNull() || server.isNull())
        return file.isNull() && server.isNull();
    const int type = file.typeId();
    if (type == QMetaType::QString || type == QMetaType::QByteArray)
        return server.typeId() == type && server == file;
    const bool whole = type == QMetaType::LongLong;
    if (server.typeId() == QMetaType::QString) {
        bool ok = false;
        return whole ? server.toString() == QString::number(file.toLongLong())
                     : server.toString().toDouble(&ok) == file.toDouble() && ok;
    }
    if (server.typeId() == QMetaType::Double)
        return !whole && server.toDouble() == file.toDouble();
    return whole && server.toLongLong() == file.toLongLong();
}

TEST_F(CopyBillingPostgresTest, EveryTableComesBackValueForValue)
{
    const ProcessRun r = copy();
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("counts and sums agree"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("DIFFERS"))) << r.out.toStdString();
    // The hostile amounts ("n/a") force the money columns to text; the command says so.
    EXPECT_TRUE(r.out.contains(QStringLiteral("tbl bill detail.amount"))) << r.out.toStdString();

    SqlConnection file = SqlConnection::open(suite() + QStringLiteral("/billing.mdb"));
    SqlConnection server = SqlConnection::open(m_server.uri());
    ASSERT_TRUE(server.isOpen()) << server.outcome().message().toStdString();
    QSqlQuery tables = file.query(QStringLiteral("select name from sqlite_master where type = 'table'"));
    int tableCount = 0;
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        const std::string where = table.toStdString();
        QStringList columns, key;
        QSqlQuery info = file.query(QStringLiteral("select name, pk from pragma_table_info(?) order by cid"), {table});
        while (info.next()) {
            columns << QLatin1Char('"') + info.value(0).toString().toLower() + QLatin1Char('"');
            if (info.value(1).toInt() > 0)
                key << columns.last();
        }
        // Rows without a key keep the file's order: the journal's ties follow it.
        const auto select = [&](const QString& name, const char* storedOrder) {
            return QStringLiteral("select %1 from \"%2\" order by %3")
                .arg(columns.join(','), name, key.isEmpty() ? QLatin1String(storedOrder) : key.join(','));
        };
        QSqlQuery fileRows = file.query(select(table, "rowid"));
        QSqlQuery serverRows = server.query(select(table.toLower(), "ctid"));
        ASSERT_TRUE(serverRows.isActive()) << where << ": " << server.outcome().message().toStdString();
        int rows = 0;
        while (fileRows.next()) {
            ASSERT_TRUE(serverRows.next()) << where << " ends after " << rows << " rows";
            for (int c = 0; c < columns.size(); ++c)
                ASSERT_TRUE(sameValue(fileRows.value(c), serverRows.value(c)))
                    << where << " row " << rows << " " << columns[c].toStdString() << ": file "
                    << fileRows.value(c).toString().toStdString() << ", server "
                    << serverRows.value(c).toString().toStdString();
            ++rows;
        }
        EXPECT_FALSE(serverRows.next()) << where << " has more rows on the server";
        EXPECT_GT(rows, 0) << where;
        ++tableCount;
    }
    EXPECT_EQ(tableCount, 11);
}

TEST_F(CopyBillingPostgresTest, ExistingTablesAreKeptUnlessReplaced)
{
    ASSERT_EQ(copy().exitCode, 0);
    const QString comments = QStringLiteral("select count(*) from histcomments");
    const qlonglong copied = onServer(comments).toLongLong();
    ASSERT_TRUE(SqlConnection::open(m_server.uri())
                    .exec(QStringLiteral("insert into histcomments (custkey, lockey, comment) values (1, 1, 'mine')")));

    const ProcessRun refused = copy();
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("histcomments"))) << refused.err.toStdString();
    EXPECT_EQ(onServer(comments).toLongLong(), copied + 1);

    // The password is written where the suite keeps it, never shown.
    QString uri = m_server.uri();
    uri.replace(QStringLiteral("postgres@"), QStringLiteral("postgres:s3cret@"));
    const ProcessRun replaced = copy({"--replace", "--repoint"}, uri);
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_EQ(onServer(comments).toLongLong(), copied);
    EXPECT_TRUE(replaced.out.contains(QStringLiteral("global.mdb now names"))) << replaced.out.toStdString();
    EXPECT_FALSE((replaced.out + replaced.err).contains(QStringLiteral("s3cret")));
    SqlConnection global = SqlConnection::open(suite() + QStringLiteral("/global.mdb"));
    EXPECT_EQ(global.scalar(QStringLiteral("select databasepath from current")).toString(), uri);
    EXPECT_EQ(global.scalar(QStringLiteral("select DatabaseFileName from current")).toString(),
              QStringLiteral("billing.mdb"));
}

// A server that cannot be reached or a database that is not there: one line naming
// the host, never the password, and nothing written.
TEST_F(CopyBillingPostgresTest, UnreachableDatabasesAreNamedWithoutThePassword)
{
    QString missing = m_server.uri();
    missing.replace(QStringLiteral("postgres@"), QStringLiteral("postgres:s3cret@")).append(QStringLiteral("_gone"));
    const struct {
        QString uri;
        const char* named;
    } cases[] = {
        {QStringLiteral("postgresql://clerk:s3cret@127.0.0.1:1/billing"), "127.0.0.1"},
        {QStringLiteral("postgresql://clerk:s3cret@host:99999/billing"), "99999"},
        {QStringLiteral("postgresql://clerk:s3cret@host"), "names no database"},
        {missing, "_gone"},
    };
    for (const auto& c : cases) {
        const ProcessRun r = copy({}, c.uri);
        EXPECT_EQ(r.exitCode, 1) << c.named;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.named))) << r.err.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("s3cret"))) << r.err.toStdString();
    }
}

} // namespace
