// ledview-cli as a process, on one demo suite that holds two big journals as well,
// built once for the whole suite of tests.
#include "platform/SqlConnection.h"
#include "support/CliRun.h"
#include "support/PdfTools.h"
#include "support/PostgresTestServer.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One demo suite per test suite, written by the command itself.
class DemoProcess : public ::testing::Test {
protected:
    static void writeDemo(const QStringList& options)
    {
        if (CliRun::cliPath().isEmpty())
            return;
        s_dir = std::make_unique<QTemporaryDir>();
        s_demo = CliRun::cli(QStringList{"demo", suite()} + options);
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    void SetUp() override
    {
        if (CliRun::cliPath().isEmpty())
            GTEST_SKIP() << "LEDVIEW_CLI is not set";
        ASSERT_EQ(s_demo.exitCode, 0) << s_demo.err.toStdString();
    }
    static QString suite() { return s_dir->path() + QStringLiteral("/suite"); }
    static CliRun run(const QStringList& args) { return CliRun::cli(suite(), args); }
    static CliRun sql(const QString& statement) { return run({"sql", statement}); }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline CliRun s_demo;
};

class CliProcessTest : public DemoProcess {
protected:
    static void SetUpTestSuite()
    {
        writeDemo({"--locations", "20", "--years", "2", "--seed", "3", "--big-journals", "16,8"});
    }
};

TEST_F(CliProcessTest, DemoPrintsItsSummaryAndTheBigJournalsKeys)
{
    EXPECT_TRUE(s_demo.out.contains(QStringLiteral("locations: 20"))) << s_demo.out.toStdString();
    EXPECT_TRUE(s_demo.out.contains(QStringLiteral("1-1 1-2 2-3"))) << s_demo.out.toStdString();
    const QRegularExpression big(QStringLiteral("about 16 rows: \\d+-21\n  journal of about 8 rows: \\d+-22\n"));
    EXPECT_TRUE(s_demo.out.contains(big)) << s_demo.out.toStdString();
}

TEST_F(CliProcessTest, SqlPrintsValuesAsStoredOrTheEngineError)
{
    const QString none = s_dir->path() + QStringLiteral("/none");
    const struct {
        QString home; // the suite folder given
        QString statement;
        int exitCode;
        QString out, err; // err: a part of the message
    } cases[] = {
        // clang-format off
        {suite(), "select 1615198, 1.5, -0.25, null, 'x'", 0, "1615198\t1.5\t-0.25\t\tx\n", {}},
        {suite(), "select lookupname, 120.0, 'a b' from [tbl customer] where custkey = 1", 0, "O'BRIEN, SARAH\t120\ta b\n", {}},
        {suite(), "select * from [no such table]", 1, {}, "no such table"},
        {suite(), "select 1; select 2", 1, {}, "one statement"},
        {suite(), "", 1, {}, "no statement"},
        {none, "select 1", 1, {}, "global.mdb"},
        // clang-format on
    };
    ASSERT_TRUE(QDir().mkpath(none));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        const CliRun r = CliRun::cli(c.home, {"sql", c.statement});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(r.out, c.out);
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    }
}

// Without --home or $LEDVIEW_HOME the folder ledview used last time serves; with
// none of these the command says every way of naming one.
TEST_F(CliProcessTest, WithoutASuiteFolderTheWaysAreNamed)
{
    QTemporaryDir config;
    QProcessEnvironment environment = CliRun::withHome({});
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    const QStringList account{"account", "1-1"};

    const CliRun none = CliRun::of(CliRun::cliPath(), account, {}, environment);
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.out.isEmpty());
    for (const char* way : {"--home DIR", "LEDVIEW_HOME=DIR", "beside global.mdb", "ledview, which remembers"})
        EXPECT_TRUE(none.err.contains(QString::fromLatin1(way))) << way << ": " << none.err.toStdString();

    QSettings(config.filePath("ledview/ledview.conf"), QSettings::IniFormat).setValue("suite/folder", suite());
    const CliRun remembered = CliRun::of(CliRun::cliPath(), account, {}, environment);
    EXPECT_EQ(remembered.exitCode, 0) << remembered.err.toStdString();
    EXPECT_TRUE(remembered.out.startsWith(QStringLiteral("Account: "))) << remembered.out.toStdString();
    EXPECT_TRUE(remembered.out.contains(QStringLiteral("O'BRIEN"))) << remembered.out.toStdString();
}

// The demo suite's meter-entry program, started as the readings window starts it,
// computes the requested bill: the same charges the generator wrote.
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
    ASSERT_TRUE(before.contains(QStringLiteral("WATER\t"))) << before.toStdString();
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

    const CliRun r = CliRun::of(suite() + QStringLiteral("/entmeter"), {"cor"}, suite());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(suite() + QStringLiteral("/componerdgdone.ini")));
    EXPECT_EQ(sql(charges).out, before);
}

TEST_F(CliProcessTest, PrintWritesTheJournalOrItsRangeAsAPdf)
{
    const QString pdf = s_dir->filePath("journal.pdf");
    const CliRun whole = run({"print", "1-1", "--pdf", pdf});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    const QRegularExpressionMatch counts = QRegularExpression("^(\\d+) rows, (\\d+) pages").match(whole.out);
    ASSERT_TRUE(counts.hasMatch()) << whole.out.toStdString();
    EXPECT_GT(counts.captured(1).toInt(), 48);
    if (PdfTools::available()) {
        EXPECT_EQ(PdfTools::pageCount(pdf), counts.captured(2).toInt());
    }
    const CliRun part = run({"print", "1-1", "--pdf", pdf, "--first", "5", "--last", "14"});
    EXPECT_TRUE(part.out.startsWith("10 rows, 1 pages")) << part.out.toStdString();

    // A date range prints the rows posted in it, as the journal window's walk finds them.
    QStringList posted;
    for (const QString& line : run({"journal", "1-1", "--csv"}).out.split('\n').mid(1))
        posted << line.section(',', 0, 0);
    const QString year = posted.value(posted.size() / 2).section('/', 2, 2);
    const qsizetype march = posted.filter(QRegularExpression("^3/\\d+/" + year + "$")).size();
    ASSERT_GT(march, 0);
    const CliRun range = run({"print", "1-1", "--pdf", pdf, "--from", "3/1/" + year, "--to", "3/31/" + year});
    EXPECT_TRUE(range.out.startsWith(QString("%1 rows, 1 pages").arg(march))) << range.out.toStdString();
    EXPECT_EQ(run({"print", "1-1", "--pdf", pdf, "--from", "3/1/" + year}).exitCode, 0);

    // Ranges that select no row; wrong options are refused before the journal is read.
    for (const QString& wrong : {QString("--first 100000"), QString("--from 1/1/2099")}) {
        SCOPED_TRACE(wrong.toStdString());
        QFile::remove(pdf);
        const CliRun r = run(QStringList{"print", "1-1", "--pdf", pdf} + wrong.split(' '));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

// copy-billing moves a demo suite, hostile accounts included, onto a fresh server
// database of its own.
class CopyBillingPostgresTest : public DemoProcess {
protected:
    static void SetUpTestSuite() { writeDemo({"--locations", "12", "--years", "1", "--seed", "5", "--hostile"}); }
    void SetUp() override
    {
        DemoProcess::SetUp();
        ASSERT_TRUE(m_server.ready());
    }
    CliRun copy(const QStringList& options = {}, const QString& uri = {}) const
    {
        return run(QStringList{"copy-billing", uri.isEmpty() ? m_server.uri() : uri} + options);
    }
    QVariant onServer(const QString& sql) const { return SqlConnection::open(m_server.uri()).scalar(sql); }

    PostgresTestServer m_server;
};

// The engine-agreement suite reads every billing path from such a copy; here what the
// command tells the clerk, and what it does to tables already there.
TEST_F(CopyBillingPostgresTest, CopyTellsItsChecksAndKeepsExistingTablesUnlessReplaced)
{
    const CliRun r = copy();
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("counts and sums agree"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("DIFFERS"))) << r.out.toStdString();
    // The hostile amounts ("n/a") force number columns to text; the command names those, and only those.
    const QString keptAsText = r.out.section(QStringLiteral("Kept as text (they hold text among their numbers): "), 1)
                                   .section(QLatin1Char('\n'), 0, 0);
    EXPECT_EQ(keptAsText,
              "tbl bill detail.amount, tbl deposit.amount, tbl deposit refund.appliedtobill, tbl deposit "
              "refund.returnedtocustomer, tbl payment detail.amount, tbl reading.previous, tbl reading.present, tbl "
              "reading.usage, tbl reading.multiplier");
    const QString comments = QStringLiteral("select count(*) from histcomments");
    const qlonglong copied = onServer(comments).toLongLong();
    ASSERT_TRUE(SqlConnection::open(m_server.uri())
                    .exec(QStringLiteral("insert into histcomments (custkey, lockey, comment) values (1, 1, 'mine')")));

    const CliRun refused = copy();
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("histcomments"))) << refused.err.toStdString();
    EXPECT_EQ(onServer(comments).toLongLong(), copied + 1);

    // The password is written where the suite keeps it, never shown; the suite is
    // pointed back at its file afterwards for the other tests.
    const QString global = suite() + QStringLiteral("/global.mdb");
    const QString kept = global + QStringLiteral(".kept");
    ASSERT_TRUE(QFile::copy(global, kept));
    const auto restore = qScopeGuard([&] {
        QFile::remove(global);
        QFile::rename(kept, global);
    });
    QString uri = m_server.uri();
    uri.replace(QStringLiteral("postgres@"), QStringLiteral("postgres:s3cret@"));
    const CliRun replaced = copy({"--replace", "--repoint"}, uri);
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_EQ(onServer(comments).toLongLong(), copied);
    EXPECT_TRUE(replaced.out.contains(QStringLiteral("global.mdb now names"))) << replaced.out.toStdString();
    EXPECT_FALSE((replaced.out + replaced.err).contains(QStringLiteral("s3cret")));
    const QString current = QStringLiteral("select databasepath || ' ' || DatabaseFileName from current");
    EXPECT_EQ(SqlConnection::open(global).scalar(current).toString(), uri + QStringLiteral(" billing.mdb"));
    // The suite now reads the server: `sql` prints its values as it prints the file's.
    EXPECT_EQ(run({"sql", "select 1615198, 'x', null"}).out, "1615198\tx\t\n");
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
        // clang-format off
        {QStringLiteral("postgresql://clerk:s3cret@127.0.0.1:1/billing"), "127.0.0.1"},
        {QStringLiteral("postgresql://clerk:s3cret@host:99999/billing"), "99999"},
        {QStringLiteral("postgresql://clerk:s3cret@host"), "names no database"},
        {missing, "_gone"},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const CliRun r = copy({}, c.uri);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.named))) << r.err.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("s3cret"))) << r.err.toStdString();
    }
}

} // namespace
