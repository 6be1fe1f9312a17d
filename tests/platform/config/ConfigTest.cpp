/*
 * Pins down where the configuration file is looked for, how passwords are written to it and read
 * back, and when a file is refused. State passes from one step to the next through process-wide
 * environment variables and a real file on disk, so the order of setting a variable, writing and
 * reading matters inside each case. The fixture points the default location into a temporary
 * folder; cases that need special content write their own file there with chosen permission bits.
 * Refusals are expected as EConfigError.
 */
#include "platform/config/Config.h"

#include "tests/support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Every case runs with its own configuration folder and without the password variable.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("QUIRA_ROLE_PASSWORD");
        // QUIRA_CONFIG wins over the folder set on the next line, so a value left by the shell or
        // by an earlier case would lead the default path out of the temporary folder.
        unsetenv("QUIRA_CONFIG");
        setenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override { unsetenv("QUIRA_ROLE_PASSWORD"); }

    // The bits are set by chmod after the content is written, because the mode of a newly created
    // file depends on the umask. A failed open ends only this helper, not the case that called it.
    void writeFile(const QString& path, const QByteArray& content, mode_t mode) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
    }

    static mode_t modeOf(const QString& path) {
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        // The mask drops the file type and keeps the permission bits: a regular file with 0100600
        // gives 0600.
        return info.st_mode & 0777;
    }

    // googletest builds a new fixture object for each case, so the folder exists before SetUp asks
    // for its path.
    testsupport::TempDir dir;
};

TEST_F(ConfigTest, FileLocationFollowsTheEnvironment) {
    EXPECT_EQ(config::configFilePath(), dir.path() + "/quira/quira.conf");
    setenv("QUIRA_CONFIG", "/elsewhere/q.conf", 1);
    EXPECT_EQ(config::configFilePath(), "/elsewhere/q.conf");
    unsetenv("QUIRA_CONFIG");

    // Only absolute folders count; without any the file has no place.
    const QByteArray savedHome = qgetenv("HOME");
    // SetUp does not touch HOME, which is why its value was saved and is put back at the end of
    // the case.
    setenv("HOME", "/home/ana", 1);
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(config::configFilePath(), "/home/ana/.config/quira/quira.conf");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(config::configFilePath(), "/home/ana/.config/quira/quira.conf");
    unsetenv("HOME");
    try {
        const QString path = config::configFilePath();
        ADD_FAILURE() << "placed at " << path.toStdString();
    } catch (const config::EConfigError& e) {
        // The message has to name the variable by which the user can still give the file a place.
        EXPECT_NE(std::string(e.what()).find("QUIRA_CONFIG"), std::string::npos) << e.what();
    }
    setenv("HOME", savedHome.constData(), 1);
}

TEST_F(ConfigTest, WriterCreatesAnOwnerOnlyFileThatReadsBack) {
    // The equals sign inside the password requires the line to be split at its first one only.
    config::writeRolePassword("s3cret=with equals");
    const QString path = config::configFilePath();
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(path).absolutePath()), 0700u);
    EXPECT_EQ(config::rolePassword(), "s3cret=with equals");
}

TEST_F(ConfigTest, WriterReplacesThePasswordAndKeepsOtherLines) {
    const QString path = dir.file("own.conf");
    writeFile(path, "# comment\nother=1\nrole_password=old\n", 0600);
    config::writeRolePassword("new", path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Comparing the whole content shows that the line was replaced where it stood, not added a
    // second time, and that the comment survived.
    EXPECT_EQ(file.readAll(), QByteArray("# comment\nother=1\nrole_password=new\n"));
    EXPECT_EQ(config::readValue(path, "other"), QString("1"));
}

TEST_F(ConfigTest, EnvironmentWinsOverTheFile) {
    config::writeRolePassword("from-file");
    setenv("QUIRA_ROLE_PASSWORD", "from-env", 1);
    EXPECT_EQ(config::rolePassword(), "from-env");
}

TEST_F(ConfigTest, FileReadableByOthersIsRefusedWithoutShowingThePassword) {
    // The modes open the file to group and others, to the group alone and to others alone, so
    // checking just one of the two classes would fail a round.
    for (mode_t mode : {0644u, 0640u, 0604u}) {
        const QString path = config::configFilePath();
        // The writer refuses a file others may read, so this call relies on the mode 0600 restored
        // at the end of the round before.
        config::writeRolePassword("TopSecretValue");
        ::chmod(QFile::encodeName(path).constData(), mode);
        try {
            config::rolePassword();
            ADD_FAILURE() << "mode " << mode << " accepted";
        } catch (const config::EConfigError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("chmod 600"), std::string::npos) << message;
            EXPECT_EQ(message.find("TopSecretValue"), std::string::npos) << message;
        }
        // The writer refuses to extend an unsafe file too.
        EXPECT_THROW(config::writeRolePassword("x"), config::EConfigError);
        ::chmod(QFile::encodeName(path).constData(), 0600);
    }
}

TEST_F(ConfigTest, MissingPasswordIsAClearError) {
    // No file has been written yet; below, the file exists but its password is empty. Both count
    // as missing.
    EXPECT_THROW(config::rolePassword(), config::EConfigError);
    const QString path = dir.file("no-password.conf");
    writeFile(path, "other=1\nrole_password=\n", 0600);
    setenv("QUIRA_CONFIG", path.toLocal8Bit().constData(), 1);
    EXPECT_THROW(config::rolePassword(), config::EConfigError);
}

// The server login password: the environment, else the owner-only file, else none (the server's
// client library then reads ~/.pgpass); a file others may read is refused, never shown.
TEST_F(ConfigTest, DatabasePasswordFromTheEnvironmentThenTheFileElseNone) {
    // SetUp does not clear this variable, so the case does it itself.
    unsetenv("QUIRA_DB_PASSWORD");
    EXPECT_EQ(config::databasePassword(), std::nullopt);
    const QString path = dir.file("db.conf");
    setenv("QUIRA_CONFIG", path.toLocal8Bit().constData(), 1);
    // An empty value means no password here and gives nullopt, whereas an empty role password is
    // an error.
    writeFile(path, "database_password=\n", 0600);
    EXPECT_EQ(config::databasePassword(), std::nullopt);
    // Blanks around the value are trimmed and those inside it stay.
    writeFile(path, "database_user=FIN\ndatabase_password= Senha do Banco \n", 0600);
    EXPECT_EQ(config::databasePassword(), QString("Senha do Banco"));
    setenv("QUIRA_DB_PASSWORD", "da-variavel", 1);
    EXPECT_EQ(config::databasePassword(), QString("da-variavel"));
    // The variable wins over the file, so it must go before the permissions of the file can decide
    // the outcome.
    unsetenv("QUIRA_DB_PASSWORD");
    ::chmod(QFile::encodeName(path).constData(), 0640);
    try {
        config::databasePassword();
        ADD_FAILURE() << "a file the group may read was accepted";
    } catch (const config::EConfigError& e) {
        EXPECT_NE(std::string(e.what()).find("chmod 600"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("Senha do Banco"), std::string::npos) << e.what();
    }
}

TEST_F(ConfigTest, PasswordMustBeOneLine) {
    EXPECT_THROW(config::writeRolePassword(""), config::EConfigError);
    // Written as it stands, this value would add a second role_password line to the file.
    EXPECT_THROW(config::writeRolePassword("a\nrole_password=b"), config::EConfigError);
    // The check comes before any writing, so a refused password leaves no file behind.
    EXPECT_FALSE(QFileInfo::exists(config::configFilePath()));
}

} // namespace
