#include "common/Exception.h"
#include "database/ConnectionString.h"
#include "database/DatabaseBackend.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

QString Pairs(const QString& text)
{
    QStringList pairs;
    const TConnectionString connection(text);
    for (const TConnectionString::TPair& pair : connection.Pairs())
        pairs << pair.Key + QLatin1Char('|') + pair.Value;
    return pairs.join(QLatin1Char(' '));
}

} // namespace

TEST(ConnectionString, SplitsPairsIgnoringBlanksLineBreaksAndQuotes)
{
    const struct {
        const char* Text;
        const char* Pairs;
    } cases[] = {
        {"Provider=SQLOLEDB;Server=127.0.0.1,1433;Initial Catalog=;",
         "Provider|SQLOLEDB Server|127.0.0.1,1433 Initial Catalog|"},
        {"  provider = MSDASQL ;\r\n DSN = plant \r\n", "provider|MSDASQL DSN|plant"},
        {"Driver={PostgreSQL Unicode};Pwd={a;b}}c}", "Driver|PostgreSQL Unicode Pwd|a;b}c"},
        {"Password=\"x;\"\"y\";User ID='o''k'", "Password|x;\"y User ID|o'k"},
        {"junk;Data Source=C:\\a b\\c.mdb", "Data Source|C:\\a b\\c.mdb"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pairs(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Pairs)) << c.Text;
    EXPECT_EQ(TConnectionString(QStringLiteral("USER id=me")).Value({"User ID"}), "me");
}

TEST(ChooseDatabaseBackend, ByProviderDriverOrAddress)
{
    QTemporaryDir folder;
    const QString sqlite = folder.filePath(QStringLiteral("data.mdb"));
    {
        QFile file(sqlite);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("SQLite format 3\0rest", 20));
    }
    const struct {
        QString Text;
        TDatabaseBackend Backend;
    } cases[] = {
        {"Provider=SQLOLEDB;Server=h,1;", TDatabaseBackend::SqlServer},
        {"provider=sqloledb.1;Server=h;", TDatabaseBackend::SqlServer},
        {"Provider=SQLNCLI11;Server=h;", TDatabaseBackend::SqlServer},
        {"Provider=MSOLEDBSQL19;Server=h;", TDatabaseBackend::SqlServer},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/no/such.mdb;", TDatabaseBackend::AccessFile},
        {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/no/such.accdb;", TDatabaseBackend::AccessFile},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + sqlite + ";", TDatabaseBackend::SQLiteFile},
        {"Provider=MSDASQL;DSN=plant;", TDatabaseBackend::Odbc},
        {"Driver={PostgreSQL Unicode};Server=h;", TDatabaseBackend::Odbc},
        {"DSN=plant;UID=me;", TDatabaseBackend::Odbc},
        {"  postgresql://me@h:5433/plant", TDatabaseBackend::PostgreSql},
        {"postgres://h/plant", TDatabaseBackend::PostgreSql},
        {"Provider=PostgreSQL;Host=h;Database=plant;", TDatabaseBackend::PostgreSql},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseDatabaseBackend(c.Text), c.Backend) << c.Text.toStdString();
}

TEST(ChooseDatabaseBackend, RefusesOtherProvidersNamingThoseUnderstood)
{
    for (const char* text : {"Provider=OraOLEDB.Oracle;Data Source=x;", "Server=h;Database=d;", ""}) {
        try {
            ChooseDatabaseBackend(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains("SQLOLEDB")) << e.what();
            EXPECT_TRUE(e.Message().contains("postgresql://")) << e.what();
        }
    }
}

TEST(FreeTdsConnectionString, MapsSqlServerKeys)
{
    const struct {
        const char* Text;
        const char* Odbc;
    } cases[] = {
        {"Provider=SQLOLEDB;Server=127.0.0.1,1433;Initial Catalog=Sales;Trusted_Connection=yes;",
         "Driver={FreeTDS};Server=127.0.0.1;Port=1433;Database=Sales;Trusted_Connection=Yes;ClientCharset=UTF-8;"},
        {"Provider=SQLOLEDB;Server=db7;Initial Catalog=;", "Driver={FreeTDS};Server=db7;ClientCharset=UTF-8;"},
        {"Provider=SQLOLEDB;Server=db7\\SQLEXPRESS;Initial Catalog=Plant;User ID=sa;Password=p;w;",
         "Driver={FreeTDS};Server=db7\\SQLEXPRESS;Database=Plant;UID=sa;PWD=p;ClientCharset=UTF-8;"},
        {"Provider=SQLOLEDB;Data Source=tcp:(local),1500;User ID=sa;Password={a;b};Integrated Security=SSPI",
         "Driver={FreeTDS};Server=localhost;Port=1500;UID=sa;PWD={a;b};Trusted_Connection=Yes;ClientCharset=UTF-8;"},
        {"Provider=SQLOLEDB;Server=.\\inst;User ID=me;", "Driver={FreeTDS};Server=localhost\\inst;UID=me;PWD=;ClientCharset=UTF-8;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FreeTdsConnectionString(TConnectionString(QString::fromUtf8(c.Text))), QString::fromUtf8(c.Odbc))
            << c.Text;
}

TEST(OdbcConnectionString, PassesTheStringOnWithoutTheProvider)
{
    EXPECT_EQ(OdbcConnectionString(TConnectionString(
                  QStringLiteral("Provider=MSDASQL;\r\nDriver={PostgreSQL Unicode};Server=h;\r\nPWD={x;y};"))),
              "Driver={PostgreSQL Unicode};Server=h;PWD={x;y};");
    EXPECT_EQ(OdbcConnectionString(TConnectionString(QStringLiteral("DSN=plant"))), "DSN=plant;");
}

TEST(PostgreSqlKeywords, FromAnAddressOrProviderKeys)
{
    const TKeywordValues uri = PostgreSqlKeywords(QStringLiteral(" postgresql://me:pw@h:5433/plant "));
    EXPECT_EQ(uri, (TKeywordValues{{"connect_timeout", "15"}, {"dbname", "postgresql://me:pw@h:5433/plant"}}));
    const TKeywordValues keys = PostgreSqlKeywords(
        QStringLiteral("Provider=PostgreSQL;Host=h;Port=5433;Database=plant;User ID=me;Password=p w;Timeout=3;"));
    EXPECT_EQ(keys, (TKeywordValues{{"connect_timeout", "15"},
                                    {"host", "h"},
                                    {"port", "5433"},
                                    {"dbname", "plant"},
                                    {"user", "me"},
                                    {"password", "p w"},
                                    {"connect_timeout", "3"}}));
}

TEST(ConnectionSecrets, HidesEveryPasswordAsWrittenAndDecoded)
{
    const QStringList keyed = ConnectionSecrets(QStringLiteral("Provider=SQLOLEDB;User ID=sa;Password=Tiger7;PWD=two;"));
    EXPECT_EQ(HideSecrets(QStringLiteral("login Tiger7 and two failed"), keyed), "login ******** and ******** failed");
    const QStringList uri = ConnectionSecrets(QStringLiteral("postgresql://me:s%40cret@h/db?password=other"));
    EXPECT_EQ(HideSecrets(QStringLiteral("s%40cret s@cret other"), uri), "******** ******** ********");
    EXPECT_TRUE(ConnectionSecrets(QStringLiteral("postgresql://me@h/db")).isEmpty());
}

// An unencoded "@" or "/" in a password makes libpq cut the address
// elsewhere than the user meant, so the password's pieces turn up as the
// host, the port or the database name of its messages. None of them may
// show.
TEST(ConnectionSecrets, HidesEveryPieceOfAPasswordLibpqMisreads)
{
    for (const char* uri : {"postgresql://user:Xq7@Zr9@host/db", "postgresql://user:Xq7/Zr9@host/db",
                            "postgres://user:Xq7@Zr9/Wv5@host:5432/db", "postgresql://user:Xq7%40Zr9@host/db",
                            "postgresql://user:Xq7@host/db?password=Zr9"}) {
        SCOPED_TRACE(uri);
        const QStringList secrets = ConnectionSecrets(QString::fromUtf8(uri));
        QStringList shown{QString::fromUtf8(uri)};
        char* error = nullptr;
        PQconninfoOption* options = PQconninfoParse(uri, &error);
        ASSERT_NE(options, nullptr) << error;
        for (const PQconninfoOption* option = options; option->keyword; ++option) {
            if (option->val)
                shown << QString::fromUtf8(option->val);
        }
        PQconninfoFree(options);
        for (const QString& text : shown) {
            const QString hidden = HideSecrets(text, secrets);
            for (const char* piece : {"Xq7", "Zr9", "Wv5"})
                EXPECT_FALSE(hidden.contains(QLatin1String(piece))) << hidden.toStdString();
        }
    }
}
