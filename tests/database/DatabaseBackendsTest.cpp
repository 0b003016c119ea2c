#include "common/Exception.h"
#include "database/Database.h"
#include "database/PostgreSqlDatabase.h"
#include "database/AccessDatabase.h"
#include "import/LoadWindow.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TestDatabases.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Every record of a select: the time field and the numbers of other fields.
struct TRecord {
    TDateTime Time;
    std::vector<double> Values;
    bool operator==(const TRecord& other) const { return Time == other.Time && Values == other.Values; }
};

std::ostream& operator<<(std::ostream& out, const TRecord& record)
{
    out << "{" << record.Time;
    for (double value : record.Values)
        out << ", " << value;
    return out << "}";
}

std::vector<TRecord> Select(TDatabase& database, const QString& table, const QString& timeField,
                            const QStringList& fields, TDateTime time1, TDateTime time2)
{
    std::vector<TRecord> records;
    const auto rows = database.Select(table, timeField, time1, time2);
    const int time = rows->FieldIndex(timeField);
    while (rows->Next()) {
        TRecord record{rows->TimeValue(time), {}};
        for (const QString& field : fields)
            record.Values.push_back(rows->NumberValue(rows->FieldIndex(field)));
        records.push_back(record);
    }
    return records;
}

TDateTime Date(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return EncodeDate(QDate(y, m, d)) + EncodeTime(QTime(h, mi, s, ms));
}

QString AccessString(const QString& file)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + AccessFixture(file) + QLatin1Char(';');
}

} // namespace

TEST(AccessDatabase, ReadsTablesColumnsAndTheRecordsInTheWindow)
{
    for (const char* file : {"jet4-types.mdb", "ace-types.accdb"}) {
        SCOPED_TRACE(file);
        const auto database = ConnectDatabase(AccessString(QString::fromLatin1(file)));
        EXPECT_EQ(database->Tables(), QStringList({"Table1", "Table2", "Table3", "Table4"}));
        EXPECT_EQ(database->Columns(QStringLiteral("Table1")),
                  QStringList({"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
        const TDateTime day = Date(1974, 9, 21);
        // Both ends count: the record at midnight, with a window ending there
        // or starting there.
        const std::vector<TRecord> expected{{day, {444.555, 3.5, day}}};
        EXPECT_EQ(Select(*database, "Table1", "G", {"F", "H", "G"}, day, day + 1.0 / 24), expected);
        EXPECT_EQ(Select(*database, "Table1", "G", {"F", "H", "G"}, day - 1, day), expected);
        EXPECT_TRUE(Select(*database, "Table1", "G", {"F"}, day + 1e-3, day + 1).empty());
        // A Yes/No field is no number; a number is no time.
        EXPECT_TRUE(ErrorOf([&] { Select(*database, "Table1", "G", {"I"}, day, day); }).contains("Yes/No"));
        EXPECT_FALSE(ErrorOf([&] { Select(*database, "Table1", "F", {"F"}, 0, 1e6); }).isEmpty());
    }
}

TEST(AccessDatabase, AMissingOrForeignFileFailsToConnect)
{
    EXPECT_TRUE(ErrorOf([] { ConnectDatabase("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/no/such.mdb;"); })
                    .contains("/no/such.mdb"));
    EXPECT_FALSE(ErrorOf([] { ConnectDatabase("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" PLOTREEL_FIXTURES
                                              "/access/README.md;"); })
                     .isEmpty());
}

// Every table of a file read whole: its columns, and the numbers of every
// record of the first one; an error's message instead when the read fails.
struct TAccessRead {
    QStringList Tables;
    std::vector<TRecord> Records;
    QString Error;
};

TAccessRead ReadAccessFile(const QString& file)
{
    TAccessRead read;
    read.Error = ErrorOf([&] {
        // A reader that hangs is given up after 3 s.
        const auto database = std::make_unique<TAccessDatabase>(file, 3000);
        read.Tables = database->Tables();
        for (const QString& table : read.Tables)
            database->Columns(table);
        read.Records = Select(*database, "Table1", "G", {"F", "H"}, -1e6, 1e6);
    });
    return read;
}

// Damaged copies of a real file: cut short, or with bytes of their catalogue
// and data pages overwritten. libmdb crashes on some of them, loops forever
// on others or takes a short table for a whole one; every read here ends, in
// an error or with every record of the intact file.
TEST(AccessDatabase, ADamagedFileEndsInAnErrorOrReadsWhole)
{
    const QString original = AccessFixture(QStringLiteral("jet4-types.mdb"));
    const TAccessRead intact = ReadAccessFile(original);
    ASSERT_TRUE(intact.Error.isEmpty()) << intact.Error.toStdString();
    ASSERT_FALSE(intact.Records.empty());
    QFile source(original);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();

    QTemporaryDir folder;
    std::vector<QByteArray> copies;
    for (const qsizetype size : {qsizetype(4096), qsizetype(3 * 4096), bytes.size() / 4, bytes.size() / 2,
                                 bytes.size() - 4096})
        copies.push_back(bytes.left(size));
    // Seeded, so that a failure comes back the same.
    std::mt19937 random(7);
    for (int copy = 0; copy < 24; ++copy) {
        QByteArray damaged = bytes;
        const int page = 1 + static_cast<int>(random() % 16);
        for (int i = 0; i < 24; ++i)
            damaged[page * 4096 + static_cast<int>(random() % 4096)] = static_cast<char>(random());
        copies.push_back(damaged);
    }
    int errors = 0;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const QString file = folder.filePath(QStringLiteral("damaged%1.mdb").arg(i));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(copies[i]);
        out.close();
        const TAccessRead read = ReadAccessFile(file);
        SCOPED_TRACE(file.toStdString() + ": " + read.Error.toStdString());
        if (read.Error.isEmpty()) {
            EXPECT_EQ(read.Records, intact.Records);
        } else {
            ++errors;
            if (read.Error.contains("the reader")) {
                EXPECT_TRUE(read.Error.startsWith("The file '" + file + "' could not be read: the reader "));
            }
        }
    }
    EXPECT_GE(errors, 4);

    // The data page of Table1's records wiped: libmdb ends the table there
    // as if it had none, which is no empty table but a damaged file.
    QByteArray wiped = bytes;
    wiped.replace(25 * 4096, 4096, QByteArray(4096, '\0'));
    const QString file = folder.filePath(QStringLiteral("wiped.mdb"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(wiped);
    out.close();
    EXPECT_EQ(ReadAccessFile(file).Error,
              "The file '" + file + "' could not be read: the table 'Table1' ends after 0 of its 2 records.");
}

TEST(SqlServerDatabase, AClosedPortFailsWithinSecondsWithoutThePassword)
{
    // A port that is certainly closed: one just released.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ::close(socket);
    const quint16 port = ntohs(address.sin_port);
    QElapsedTimer timer;
    timer.start();
    const QString error = ErrorOf([port] {
        ConnectDatabase(QStringLiteral("Provider=SQLOLEDB;Server=127.0.0.1,%1;Initial Catalog=Sales;"
                                       "User ID=sa;Password=Zebra-42;")
                            .arg(port));
    });
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains("Zebra-42")) << error.toStdString();
}

TEST(PostgreSqlDatabase, PasswordsStayOutOfErrors)
{
    const QString port = PostgresPort().isEmpty() ? QStringLiteral("1") : PostgresPort();
    const QString strings[] = {
        // libpq quotes a broken address back.
        QStringLiteral("postgresql://postgres:Wal%zzrus@127.0.0.1:%1/nodb").arg(port),
        QStringLiteral("postgresql://postgres:Walrus9@127.0.0.1:%1/no_such_db").arg(port),
        QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=%1;Database=no_such_db;User ID=Walrus9;"
                       "Password=Walrus9;")
            .arg(port),
    };
    for (const QString& text : strings) {
        const QString error = ErrorOf([&] { ConnectDatabase(text); });
        EXPECT_FALSE(error.isEmpty()) << text.toStdString();
        EXPECT_FALSE(error.contains("Walrus9") || error.contains("Wal%zzrus")) << error.toStdString();
    }
}

TEST(PostgreSqlTimeParameter, TakesTheFormOfTheParameterType)
{
    const TDateTime t = Date(1974, 9, 21, 7, 0, 1, 250);
    EXPECT_EQ(PostgreSqlTimeParameter(1114, t, false), "1974-09-21 07:00:01.250000");
    EXPECT_EQ(PostgreSqlTimeParameter(1184, t, true), "1974-09-21 07:00:01.250000");
    EXPECT_EQ(PostgreSqlTimeParameter(1083, t - EncodeDate(QDate(1974, 9, 21)), false), "07:00:01.250000");
    EXPECT_EQ(PostgreSqlTimeParameter(1083, t, true), "24:00:00");
    EXPECT_EQ(PostgreSqlTimeParameter(1082, t, false), "1974-09-22");
    EXPECT_EQ(PostgreSqlTimeParameter(1082, t, true), "1974-09-21");
    // A text field's bounds take in every text of their instant.
    EXPECT_EQ(PostgreSqlTimeParameter(25, t, false), "1974-09-21 07:00:01.25");
    EXPECT_EQ(PostgreSqlTimeParameter(1043, t, true), "1974-09-21 07:00:01.250000000");
}

TEST(PostgreSqlDatabase, ComparesAndReadsTimestampTimestamptzAndTime)
{
    SKIP_WITHOUT_POSTGRES();
    const QString address = MakePostgresDatabase(
        QStringLiteral("plotreel_types"),
        {"create table readings (id int, ts timestamp, tz timestamptz, t time, v double precision, n numeric, "
         "s text, b boolean)",
         "insert into readings values "
         "(1, '1974-09-21 06:59:59.999', '1974-09-21 06:59:59.999', '06:59:59.999', 1, 1.5, '1', true), "
         "(2, '1974-09-21 07:00:00', '1974-09-21 07:00:00', '07:00:00', null, null, ' 2.25 ', false), "
         "(3, '1974-09-21 07:00:30.5', '1974-09-21 07:00:30.5', '07:00:30.5', 3, 3, '-3e2', null), "
         "(4, '1974-09-21 07:01:00', '1974-09-21 07:01:00', '07:01:00', 4, 4, null, null), "
         "(5, '1974-09-21 07:01:00.001', '1974-09-21 07:01:00.001', '07:01:00.001', 5, 5, 'x', null)"});
    const auto database = ConnectDatabase(address);
    EXPECT_EQ(database->Tables(), QStringList({"readings"}));
    EXPECT_EQ(database->Columns("readings"), QStringList({"id", "ts", "tz", "t", "v", "n", "s", "b"}));

    const TDateTime day = Date(1974, 9, 21);
    const TDateTime start = Date(1974, 9, 21, 7, 0, 0);
    const TDateTime end = start + 60.0 / SecondsPerDay;
    const std::vector<TRecord> expected{{start, {2, 0, 0}},
                                        {day + EncodeTime(QTime(7, 0, 30, 500)), {3, 3, 3}},
                                        {Date(1974, 9, 21, 7, 1, 0), {4, 4, 4}}};
    // timestamptz values were written and read in the computer's zone.
    for (const char* field : {"ts", "tz"}) {
        SCOPED_TRACE(field);
        EXPECT_EQ(Select(*database, "readings", field, {"id", "v", "n"}, start, end), expected);
    }
    std::vector<TRecord> timesOfDay = expected;
    for (TRecord& record : timesOfDay)
        record.Time = EncodeTime(TimeOfDay(record.Time));
    const TLoadWindow dayZero = MakeLoadWindow(EncodeTime(QTime(7, 0)), 60);
    EXPECT_EQ(Select(*database, "readings", "t", {"id", "v", "n"}, dayZero.Start, dayZero.End), timesOfDay);
    // A time of day lies on day 0, outside a window with a date.
    EXPECT_TRUE(Select(*database, "readings", "t", {"id"}, start, end).empty());

    // Texts are parsed; a text or a boolean that is no number ends the read.
    EXPECT_EQ(Select(*database, "readings", "ts", {"s"}, start, start + 40.0 / SecondsPerDay),
              (std::vector<TRecord>{{start, {2.25}}, {day + EncodeTime(QTime(7, 0, 30, 500)), {-300}}}));
    EXPECT_TRUE(ErrorOf([&] { Select(*database, "readings", "ts", {"s"}, 0, 1e6); }).contains("'x'"));
    EXPECT_TRUE(ErrorOf([&] { Select(*database, "readings", "ts", {"b"}, 0, 1e6); }).contains("boolean"));
}

// Amounts of money are numbers whatever the server's currency format; a
// value that cannot be read names its type as the server does.
TEST(PostgreSqlDatabase, ReadsMoneyAndNamesTheTypesItCannotRead)
{
    SKIP_WITHOUT_POSTGRES();
    const QString address = MakePostgresDatabase(
        QStringLiteral("plotreel_money"),
        {"create table costs (ts timestamp, m money, big money, neg money, raw bytea, n numeric, j jsonb)",
         "insert into costs values ('1974-09-21 07:00:00', 1234.56, 1234567.89, -0.5, '\\x00', 2.5, '{}')"});
    const auto database = ConnectDatabase(address);
    const TDateTime start = Date(1974, 9, 21, 7);
    EXPECT_EQ(Select(*database, "costs", "ts", {"m", "big", "neg", "n"}, start, start + 1),
              (std::vector<TRecord>{{start, {1234.56, 1234567.89, -0.5, 2.5}}}));
    const struct {
        const char* Field;
        bool AsTime;
        const char* Type;
    } cases[] = {{"raw", false, "bytea"}, {"j", false, "jsonb"}, {"n", true, "numeric"}, {"m", true, "money"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Field);
        const auto rows = database->Select("costs", "ts", start, start + 1);
        ASSERT_TRUE(rows->Next());
        const int field = rows->FieldIndex(c.Field);
        const QString error = ErrorOf([&] { c.AsTime ? rows->TimeValue(field) : rows->NumberValue(field); });
        EXPECT_TRUE(error.contains(QStringLiteral("type %1,").arg(c.Type))) << error.toStdString();
        EXPECT_FALSE(error.contains("oid")) << error.toStdString();
    }
}

// Far more records than one fetch brings: every one arrives, in order, also
// when the last block is full; a read stopped part way or ended by the
// server's error leaves the connection fit for the next load.
TEST(PostgreSqlDatabase, ReadsEveryBlockAndStaysUsableAfterAStopOrAnError)
{
    SKIP_WITHOUT_POSTGRES();
    const QString address = MakePostgresDatabase(
        QStringLiteral("plotreel_blocks"),
        {"create table series (t timestamp, v double precision)",
         "insert into series select timestamp '2024-03-01' + i * interval '1 s', i from generate_series(0, 19999) i",
         "create view failing as select t, 1 / (v - 12000) as v from series"});
    const auto database = ConnectDatabase(address);
    const TDateTime start = Date(2024, 3, 1);
    const auto values = [&](const QString& table, TDateTime end, int most) {
        std::vector<double> read;
        const auto rows = database->Select(table, "t", start, end);
        const int v = rows->FieldIndex("v");
        while (static_cast<int>(read.size()) < most && rows->Next())
            read.push_back(rows->NumberValue(v));
        return read;
    };
    const auto count = [](int n) {
        std::vector<double> numbers(static_cast<std::size_t>(n));
        std::iota(numbers.begin(), numbers.end(), 0.0);
        return numbers;
    };
    const TDateTime second = 1.0 / SecondsPerDay;
    EXPECT_EQ(values("series", start + 19999 * second, 1 << 30), count(20000));
    EXPECT_EQ(values("series", start + 16383 * second, 1 << 30), count(16384));
    EXPECT_EQ(values("series", start + 19999 * second, 10), count(10));
    EXPECT_EQ(values("series", start + 19999 * second, 9000), count(9000));

    std::vector<double> beforeError;
    const QString error = ErrorOf([&] {
        const auto rows = database->Select("failing", "t", start, start + 1);
        while (rows->Next())
            beforeError.push_back(rows->NumberValue(rows->FieldIndex("v")));
    });
    EXPECT_TRUE(error.contains("division by zero")) << error.toStdString();
    // The blocks before the failing one (their sizes grow from one record).
    EXPECT_GT(beforeError.size(), 4000u);
    EXPECT_LT(beforeError.size(), 12000u);

    const auto rows = database->Select("series", "t", start, start + 2 * second);
    int read = 0;
    while (rows->Next())
        ++read;
    EXPECT_EQ(read, 3);
    EXPECT_FALSE(rows->Next());
}

// Names of every shape are quoted whole; SQLite's own tables are not listed;
// a finished read stays finished.
TEST(SQLiteDatabase, ListsAndReadsTablesOfAnyName)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("names.db"));
    MakeSQLiteFile(file, {"create table \"odd.name \"\"1\"\" [x]\" (\"time of day\" text, \"v.\"\"w\" real)",
                          "create table counted (id integer primary key autoincrement, t text)",
                          "insert into counted (t) values ('2024-03-01 07:00:00')",
                          "insert into \"odd.name \"\"1\"\" [x]\" values ('2024-03-01 07:00:00', 1.5), "
                          "('2024-03-01 07:00:01', 2.5), ('2024-03-01 07:00:02', 3.5)",
                          "create view \"odd view\" as select * from counted"});
    const auto database = ConnectDatabase("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + file + ";");
    const QString odd = QStringLiteral("odd.name \"1\" [x]");
    EXPECT_EQ(database->Tables(), QStringList({odd, "counted", "odd view"}));
    EXPECT_EQ(database->Columns(odd), QStringList({"time of day", "v.\"w"}));
    EXPECT_EQ(database->Columns("odd view"), QStringList({"id", "t"}));
    EXPECT_TRUE(database->Columns("no such table").isEmpty());

    const TDateTime start = Date(2024, 3, 1, 7, 0, 1);
    EXPECT_EQ(Select(*database, odd, "time of day", {"V.\"W"}, start, start + 1),
              (std::vector<TRecord>{{start, {2.5}}, {Date(2024, 3, 1, 7, 0, 2), {3.5}}}));
    const auto rows = database->Select(odd, "time of day", start, start);
    EXPECT_TRUE(rows->Next());
    EXPECT_FALSE(rows->Next());
    EXPECT_FALSE(rows->Next());
    EXPECT_TRUE(ErrorOf([&] { database->Select("no such table", "t", 0, 1); }).contains("no such table"));
}
