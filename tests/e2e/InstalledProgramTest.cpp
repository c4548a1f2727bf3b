// The program as installed: `cmake --install` into a scratch prefix, the entry and metadata
// through their validators, the program started from its desktop entry by a launcher, and the
// Debian package cpack makes. Qt's own Designer over the installed plugin, read as a screen
// reader reads it.

#include "tests/e2e/Desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int InstallTimeoutMs = 120000;
constexpr int WindowTimeoutMs = 30000;
constexpr int AnimationTimeoutMs = 20000;
const QString EntryFile = QStringLiteral("share/applications/org.nerilo.nerilo.desktop");
const QString MetadataFile = QStringLiteral("share/metainfo/org.nerilo.nerilo.metainfo.xml");
const QString CopyrightFile = QStringLiteral("share/doc/nerilo/copyright");

CommandResult
RunTool(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    CommandResult result;
    if (!process.waitForFinished(InstallTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    result.output = process.readAll();
    return result;
}

// `cmake --install` of this build; destDir, when given, is the DESTDIR put before prefix.
CommandResult Install(const QString& prefix, const QString& destDir = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DESTDIR"));
    if (!destDir.isEmpty())
        environment.insert(QStringLiteral("DESTDIR"), destDir);
    return RunTool(QStringLiteral(NERILO_CMAKE_COMMAND),
                   {"--install", QStringLiteral(NERILO_BUILD_DIR), "--prefix", prefix},
                   environment);
}

// The value of key in the entry's [Desktop Entry] group, with the format's string escapes
// undone; empty when the key is missing.
std::string EntryValue(const QString& entryPath, const QString& key) {
    QFile file(entryPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    bool inMainGroup = false;
    for (const QByteArray& rawLine : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(rawLine);
        if (line.startsWith('['))
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(key + '='))
            return line.mid(key.size() + 1)
                .replace(QStringLiteral("\\\\"), QStringLiteral("\\"))
                .toStdString();
    }
    return {};
}

std::string ReadLink(const QString& path) {
    return QFileInfo(path).symLinkTarget().toStdString();
}

class Installed : public testing::Test {
protected:
    void SetUp() override {
        // A space in the prefix: the entry's Exec= must quote the program's path.
        ASSERT_TRUE(scratch.isValid());
        prefix = scratch.filePath(QStringLiteral("installed programs"));
        const CommandResult installed = Install(prefix);
        ASSERT_EQ(installed.exitCode, 0) << installed.output.toStdString();
        entry = QDir(prefix).filePath(EntryFile);
    }

    QTemporaryDir scratch;
    QString prefix;
    QString entry;
};

} // namespace

TEST_F(Installed, PutsEachFileUnderThePrefix) {
    for (const char* file : {"bin/nerilo", "bin/nerilo-frames", "bin/nerilo-gallery"})
        EXPECT_TRUE(QFileInfo(QDir(prefix).filePath(QString::fromLatin1(file))).isExecutable())
            << file;
    for (const QString& file :
         {QStringLiteral("share/nerilo/t128_1.bmp"), EntryFile, MetadataFile, CopyrightFile,
          QStringLiteral("share/icons/hicolor/scalable/apps/org.nerilo.nerilo.svg"),
          QStringLiteral("share/man/man1/nerilo.1.gz"),
          QStringLiteral("share/man/man1/nerilo-frames.1.gz"),
          QStringLiteral("share/man/man1/nerilo-gallery.1.gz"),
          QStringLiteral("share/nerilo/translations/nerilo_de.qm")})
        EXPECT_TRUE(QFileInfo(QDir(prefix).filePath(file)).isFile()) << file.toStdString();

    QFile shipped(QStringLiteral(NERILO_SOURCE_DIR "/res/t128_1.bmp"));
    QFile texture(QDir(prefix).filePath(QStringLiteral("share/nerilo/t128_1.bmp")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly) && texture.open(QIODevice::ReadOnly));
    EXPECT_EQ(texture.readAll(), shipped.readAll());

    const std::string installed = prefix.toStdString();
    EXPECT_EQ(EntryValue(entry, QStringLiteral("Path")), installed + "/share/nerilo");
    EXPECT_EQ(EntryValue(entry, QStringLiteral("TryExec")), installed + "/bin/nerilo");
    EXPECT_EQ(EntryValue(entry, QStringLiteral("Exec")), '"' + installed + "/bin/nerilo\"");
}

TEST_F(Installed, EntryAndMetadataPassTheirValidators) {
    const CommandResult entryCheck = RunTool(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(entryCheck.exitCode, 0) << entryCheck.output.toStdString();
    const CommandResult metadataCheck =
        RunTool(QStringLiteral("appstreamcli"),
                {"validate", "--no-net", "--no-color", QDir(prefix).filePath(MetadataFile)});
    EXPECT_EQ(metadataCheck.exitCode, 0) << metadataCheck.output.toStdString();
}

TEST_F(Installed, StartsFromItsDesktopEntryAndAnimates) {
    const QString path = QString::fromStdString(EntryValue(entry, QStringLiteral("Path")));
    ASSERT_TRUE(QFileInfo(QDir(path).filePath(QStringLiteral("t128_1.bmp"))).isFile())
        << "no texture in the entry's working directory " << path.toStdString();

    Desktop desktop;
    ASSERT_TRUE(desktop.Ready()) << desktop.Failure().toStdString();
    // GLib's launcher does what a desktop's menu does: it splits Exec= and starts the program
    // in the entry's Path=.
    const CommandResult launched = desktop.Run(QStringLiteral("gio"), {"launch", entry});
    ASSERT_EQ(launched.exitCode, 0) << launched.output.toStdString();

    const QString window = desktop.WaitForWindow(QStringLiteral("^Nerilo$"), WindowTimeoutMs);
    ASSERT_FALSE(window.isEmpty()) << "no window named Nerilo";
    const qint64 pid = desktop.Run(QStringLiteral("xdotool"), {"getwindowpid", window})
                           .output.trimmed()
                           .toLongLong();
    ASSERT_GT(pid, 0);
    // The launched program is no child of this test: it ends here, whatever the checks say.
    const auto stop = qScopeGuard([pid] { ::kill(static_cast<pid_t>(pid), SIGTERM); });
    const QString proc = "/proc/" + QString::number(pid);
    EXPECT_EQ(ReadLink(proc + "/exe"), (prefix + "/bin/nerilo").toStdString());
    EXPECT_EQ(ReadLink(proc + "/cwd"), path.toStdString());

    // Button1 (at its centre in the client area) opens the texture of the current directory:
    // the picture moves only if the launcher started the program where the entry said.
    const auto shot = [&] {
        return desktop.Screenshot(window).copy(0, 0, 512, 512);
    };
    desktop.Run(QStringLiteral("xdotool"),
                {"mousemove", "--window", window, "555", "20", "click", "1"});
    QImage previous = shot();
    EXPECT_TRUE(WaitUntil(
        [&] {
            const QImage next = shot();
            const bool changed = !next.isNull() && !previous.isNull() && next != previous;
            previous = next;
            return changed;
        },
        AnimationTimeoutMs, 100))
        << "the picture never changed";
}

TEST(Install, DestDirStaysOutOfTheEntry) {
    QTemporaryDir stage;
    ASSERT_TRUE(stage.isValid());
    const CommandResult installed = Install(QStringLiteral("/opt/nerilo"), stage.path());
    ASSERT_EQ(installed.exitCode, 0) << installed.output.toStdString();
    const QString entry = stage.path() + "/opt/nerilo/" + EntryFile;
    EXPECT_EQ(EntryValue(entry, QStringLiteral("Path")), "/opt/nerilo/share/nerilo");
    EXPECT_EQ(EntryValue(entry, QStringLiteral("Exec")), "/opt/nerilo/bin/nerilo");
    EXPECT_TRUE(QFileInfo(stage.path() + "/opt/nerilo/bin/nerilo").isExecutable());
}

TEST(Package, NamesTheLibrariesItsProgramsLinkAndInstallsUnderUsr) {
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    const CommandResult packed =
        RunTool(QStringLiteral(NERILO_CPACK_COMMAND),
                {"-G", "DEB", "--config", QStringLiteral(NERILO_BUILD_DIR "/CPackConfig.cmake"),
                 "-B", output.path()});
    ASSERT_EQ(packed.exitCode, 0) << packed.output.toStdString();
    const QStringList packages =
        QDir(output.path()).entryList({QStringLiteral("nerilo_*.deb")}, QDir::Files);
    ASSERT_EQ(packages.size(), 1) << packed.output.toStdString();
    const QString package = QDir(output.path()).filePath(packages.front());

    const CommandResult depends =
        RunTool(QStringLiteral("dpkg-deb"), {"--field", package, "Depends"});
    ASSERT_EQ(depends.exitCode, 0) << depends.output.toStdString();
    for (const char* library :
         {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libxcb-render0", "libxcb-shm0", "libstdc++6", "libc6"})
        EXPECT_TRUE(depends.output.contains(library)) << depends.output.toStdString();

    const CommandResult unpacked =
        RunTool(QStringLiteral("dpkg-deb"), {"--extract", package, output.filePath("root")});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output.toStdString();
    const QString entry = output.filePath("root/usr/" + EntryFile);
    EXPECT_EQ(EntryValue(entry, QStringLiteral("Path")), "/usr/share/nerilo");
    EXPECT_EQ(EntryValue(entry, QStringLiteral("Exec")), "/usr/bin/nerilo");
    EXPECT_TRUE(QFileInfo(output.filePath("root/usr/share/nerilo/t128_1.bmp")).isFile());
    // The licence where Debian looks for it, in its machine-readable form, with the whole text
    // of LICENSE from its permission on.
    QFile copyright(output.filePath("root/usr/" + CopyrightFile));
    QFile licence(QStringLiteral(NERILO_SOURCE_DIR "/LICENSE"));
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly) && licence.open(QIODevice::ReadOnly));
    const QString copyrightText = QString::fromUtf8(copyright.readAll());
    EXPECT_TRUE(copyrightText.startsWith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_TRUE(copyrightText.contains("\nFiles: *\nCopyright: 2026 The Nerilo developers\n"
                                       "License: MIT\n"));
    QStringList body;
    for (const QString& line : QString::fromUtf8(licence.readAll()).split('\n'))
        if (!body.isEmpty() || line.startsWith(QStringLiteral("Permission")))
            body.append(line.isEmpty() ? QStringLiteral(" .") : ' ' + line);
    while (!body.isEmpty() && body.back() == QStringLiteral(" ."))
        body.removeLast();
    EXPECT_TRUE(copyrightText.contains("\nLicense: MIT\n" + body.join('\n') + '\n'))
        << copyrightText.toStdString();
    // The library, its headers and the Designer plugin are for developers, not in the package:
    // the programs link the control's static libraries, so there is no shared one to ship.
    EXPECT_FALSE(QFileInfo::exists(output.filePath("root/usr/include")));
    EXPECT_FALSE(QFileInfo::exists(output.filePath("root/usr/lib")));
}

#ifdef NERILO_DESIGNER_PLUGIN_DIR

namespace {

// Rows of the report's table under key, each a pair of texts.
std::vector<std::pair<QString, QString>> Rows(const QJsonObject& report, const QString& key) {
    std::vector<std::pair<QString, QString>> rows;
    for (const QJsonValue& row : report.value(key).toArray())
        rows.emplace_back(row.toArray().at(0).toString(), row.toArray().at(1).toString());
    return rows;
}

} // namespace

// Designer, from Qt's own binaries, with only the plugin of the scratch prefix on its plugin
// path, opening the Designer tests' form; designer_reader.py clicks the spin edit in the
// object inspector and reports the widget box, the inspector and the property editor.
TEST(InstalledDesignerPlugin, DesignerShowsTheSpinEditAndItsPropertiesFromTheForm) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString prefix = scratch.filePath(QStringLiteral("prefix"));
    const CommandResult installed = RunTool(QStringLiteral(NERILO_CMAKE_COMMAND),
                                            {"--install", QStringLiteral(NERILO_BUILD_DIR),
                                             "--prefix", prefix, "--component", "Development"});
    ASSERT_EQ(installed.exitCode, 0) << installed.output.toStdString();
    const QString pluginDir = QDir(prefix).filePath(QStringLiteral(NERILO_DESIGNER_PLUGIN_DIR));
    ASSERT_TRUE(QFileInfo(pluginDir).isDir());
    const QString designer = QLibraryInfo::path(QLibraryInfo::BinariesPath) + "/designer";
    ASSERT_TRUE(QFileInfo(designer).isExecutable()) << designer.toStdString();

    Desktop desktop(QSize(1280, 1024));
    ASSERT_TRUE(desktop.Ready()) << desktop.Failure().toStdString();
    QProcessEnvironment environment;
    // Designer looks in the designer folder of each plugin path.
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QFileInfo(pluginDir).absolutePath());
    environment.insert(QStringLiteral("HOME"), scratch.filePath(QStringLiteral("home")));
    const QJsonObject report = desktop.ReadOverAccessibilityBus(
        QStringLiteral("designer_reader.py"),
        {designer, QStringLiteral(NERILO_SOURCE_DIR "/tests/designer/SpinEdit.ui"),
         QStringLiteral("densityEdit")},
        environment);
    ASSERT_FALSE(report.isEmpty()) << "the reader wrote no report";
    ASSERT_FALSE(report.contains(QStringLiteral("error")))
        << report.value(QStringLiteral("error")).toString().toStdString();

    // The plugin's group among Qt's own in the widget box.
    const QJsonArray groups = report.value(QStringLiteral("groups")).toArray();
    EXPECT_TRUE(groups.contains(QStringLiteral("Display Widgets")));
    EXPECT_TRUE(groups.contains(QStringLiteral("Nerilo")));

    const auto objects = Rows(report, QStringLiteral("objects"));
    EXPECT_NE(
        std::find(objects.begin(), objects.end(),
                  std::pair(QStringLiteral("densityEdit"), QStringLiteral("nerilo::TQorSpinEdit"))),
        objects.end());

    // The form's values in the property editor, read from the spin edit the plugin made;
    // without the plugin Designer would show a plain line edit with none of them.
    const auto properties = Rows(report, QStringLiteral("properties"));
    const std::vector<std::pair<QString, QString>> expected = {
        {"nerilo::TQorSpinEdit", ""},
        {"Precision", "1"},
        {"ValueUnit", "cm"},
        {"MinValue", "-5.000000"},
        {"MaxValue", "20.000000"},
        {"Value", "7.500000"},
        {"TrackBarWidth", "220"},
        {"TrackBarOrientation", "trVertical"},
        {"UpDownOrientation", "udHorizontal"},
        {"GaugeHeight", "8"},
        {"GaugeEndColor", "65280"},
        {"text", "7.5 cm"},
    };
    for (const auto& row : expected)
        EXPECT_NE(std::find(properties.begin(), properties.end(), row), properties.end())
            << row.first.toStdString() << " = " << row.second.toStdString();
}

#endif
