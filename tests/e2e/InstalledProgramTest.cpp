// The program as installed: `cmake --install` into a scratch prefix, the entry and metadata
// through their validators, the program started from its desktop entry by a launcher, and the
// Debian packages cpack makes, their files, dependencies and lintian's verdict. Qt's own
// Designer over the installed plugin, read as a screen reader reads it.

#include "tests/e2e/Desktop.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <map>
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
    // The pedantic checks too, for what a software centre shows: a release and a screenshot.
    const CommandResult pedanticCheck =
        RunTool(QStringLiteral("appstreamcli"), {"validate", "--no-net", "--no-color", "--pedantic",
                                                 QDir(prefix).filePath(MetadataFile)});
    EXPECT_EQ(pedanticCheck.exitCode, 0) << pedanticCheck.output.toStdString();
    for (const char* issue : {"releases-info-missing", "release-", "screenshot"})
        EXPECT_FALSE(pedanticCheck.output.contains(issue)) << pedanticCheck.output.toStdString();
}

// The metadata's latest release is this version, of the day the Debian changelog gives it;
// its screenshot is a picture of the tree, published under the project's site, of the size the
// metadata says.
TEST_F(Installed, MetadataNamesThisReleaseAndItsScreenshot) {
    QFile file(QDir(prefix).filePath(MetadataFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader metadata(&file);
    QString version;
    QString date;
    QString image;
    QSize imageSize;
    while (!metadata.atEnd()) {
        if (metadata.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = metadata.attributes();
        if (metadata.name() == QStringLiteral("release") && version.isEmpty()) {
            version = attributes.value(QStringLiteral("version")).toString();
            date = attributes.value(QStringLiteral("date")).toString();
        } else if (metadata.name() == QStringLiteral("image") && image.isEmpty()) {
            imageSize = QSize(attributes.value(QStringLiteral("width")).toInt(),
                              attributes.value(QStringLiteral("height")).toInt());
            image = metadata.readElementText();
        }
    }
    ASSERT_FALSE(metadata.hasError()) << metadata.errorString().toStdString();
    EXPECT_EQ(version.toStdString(), NERILO_VERSION);
    const CommandResult changelogDate =
        RunTool(QStringLiteral("dpkg-parsechangelog"),
                {"--file", NERILO_SOURCE_DIR "/packaging/changelog", "--show-field", "Timestamp"});
    ASSERT_EQ(changelogDate.exitCode, 0) << changelogDate.output.toStdString();
    EXPECT_EQ(date.toStdString(), QDateTime::fromSecsSinceEpoch(
                                      changelogDate.output.trimmed().toLongLong(), QTimeZone::utc())
                                      .toString(Qt::ISODate)
                                      .left(10)
                                      .toStdString());

    const QString site = QStringLiteral("https://nerilo.org/");
    ASSERT_TRUE(image.startsWith(site)) << image.toStdString();
    const QImage picture(QStringLiteral(NERILO_SOURCE_DIR "/packaging/") + image.mid(site.size()));
    ASSERT_FALSE(picture.isNull()) << "no picture in the tree for " << image.toStdString();
    EXPECT_EQ(picture.size(), imageSize);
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

namespace {

const QString ProgramPackage = QStringLiteral("nerilo");
const QString LibraryPackage = QStringLiteral("libnerilo-controls0");
const QString DevelopmentPackage = QStringLiteral("nerilo-dev");

// Debian's Qt folders under /usr without their leading slash, as paths inside a package.
QString InPackage(QLibraryInfo::LibraryPath path) {
    return QLibraryInfo::path(path).mid(1);
}

// The Debian packages cpack makes of this build, each by its name.
class Package : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(output.isValid());
        const CommandResult packed =
            RunTool(QStringLiteral(NERILO_CPACK_COMMAND),
                    {"-G", "DEB", "--config", QStringLiteral(NERILO_BUILD_DIR "/CPackConfig.cmake"),
                     "-B", output.path()});
        ASSERT_EQ(packed.exitCode, 0) << packed.output.toStdString();
        for (const QString& file :
             QDir(output.path()).entryList({QStringLiteral("*.deb")}, QDir::Files))
            packages[file.section('_', 0, 0)] = QDir(output.path()).filePath(file);
        ASSERT_FALSE(packages.empty()) << packed.output.toStdString();
    }

    // The packages' names, sorted, joined by spaces; the set that these tests expect.
    std::string Set() const { return Names().join(' ').toStdString(); }
    static std::string ExpectedSet() {
        return QStringList{LibraryPackage, ProgramPackage, DevelopmentPackage}
            .join(' ')
            .toStdString();
    }

    QStringList Names() const {
        QStringList names;
        for (const auto& [name, file] : packages)
            names.append(name);
        return names;
    }

    // A field of the package's control file, or the text of one of its control files.
    std::string Field(const QString& package, const QString& field) const {
        return RunTool(QStringLiteral("dpkg-deb"), {"--field", packages.at(package), field})
            .output.trimmed()
            .toStdString();
    }
    QString ControlFile(const QString& package, const QString& name) const {
        return QString::fromUtf8(
            RunTool(QStringLiteral("dpkg-deb"), {"--info", packages.at(package), name}).output);
    }

    // The package unpacked into a folder of its own; the folder, or empty when it failed.
    QString Unpack(const QString& package) const {
        const QString root = output.filePath(QStringLiteral("root-") + package);
        const CommandResult unpacked =
            RunTool(QStringLiteral("dpkg-deb"), {"--extract", packages.at(package), root});
        EXPECT_EQ(unpacked.exitCode, 0) << unpacked.output.toStdString();
        return unpacked.exitCode == 0 ? root : QString();
    }

    // The paths of the package's files and links, without the leading "./" or "/".
    QStringList Contents(const QString& package) const {
        QStringList files;
        const QString root = Unpack(package);
        QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(root).relativeFilePath(it.next()));
        files.sort();
        return files;
    }

    QTemporaryDir output;
    std::map<QString, QString> packages;
};

} // namespace

// The program's package for users, the library's package for the programs built on it, the
// development package for building them: each file in exactly one, where Debian's Qt and its
// tools look for it.
TEST_F(Package, PutsEachFileInItsPackage) {
    ASSERT_EQ(Set(), ExpectedSet());
    const QString libraries = InPackage(QLibraryInfo::LibrariesPath);
    struct Row {
        QString package;
        QString file;
    };
    std::vector<Row> rows = {
        {ProgramPackage, "usr/bin/nerilo"},
        {ProgramPackage, "usr/bin/nerilo-frames"},
        {ProgramPackage, "usr/bin/nerilo-gallery"},
        {ProgramPackage, "usr/share/nerilo/t128_1.bmp"},
        {ProgramPackage, "usr/" + EntryFile},
        {ProgramPackage, "usr/" + MetadataFile},
        {ProgramPackage, "usr/share/icons/hicolor/scalable/apps/org.nerilo.nerilo.svg"},
        {LibraryPackage, libraries + "/libnerilo-controls.so.0"},
        {LibraryPackage, libraries + "/libnerilo-controls.so.0.1.0"},
        {DevelopmentPackage, libraries + "/libnerilo-controls.so"},
        {DevelopmentPackage, "usr/include/nerilo/controls/QorSpinEdit.h"},
        {DevelopmentPackage, "usr/include/nerilo/platform/widgets/LabeledEdit.h"},
        {DevelopmentPackage, libraries + "/cmake/Nerilo/NeriloConfig.cmake"},
        {DevelopmentPackage, libraries + "/cmake/Nerilo/NeriloTargets.cmake"},
#ifdef NERILO_DESIGNER_PLUGIN_DIR
        {DevelopmentPackage,
         InPackage(QLibraryInfo::PluginsPath) + "/designer/libnerilo-designer.so"},
#endif
    };
    for (const QString& package : Names())
        for (const char* file : {"copyright", "changelog.gz"})
            rows.push_back({package, "usr/share/doc/" + package + '/' + file});

    std::map<QString, QStringList> contents;
    for (const QString& package : Names())
        contents[package] = Contents(package);
    for (const Row& row : rows)
        for (const QString& package : Names())
            EXPECT_EQ(contents[package].contains(row.file), package == row.package)
                << row.file.toStdString() << " in " << package.toStdString();

    // Nothing else strays: the library's package holds the library alone, the program's
    // package nothing to build with.
    const std::map<QString, QStringList> allowedFolders = {
        {ProgramPackage, {"usr/bin/", "usr/share/"}},
        {LibraryPackage,
         {libraries + "/libnerilo-controls.so.", "usr/share/doc/" + LibraryPackage}},
        {DevelopmentPackage,
         {"usr/include/nerilo/", libraries + '/', "usr/share/doc/" + DevelopmentPackage}},
    };
    for (const auto& [package, files] : contents)
        for (const QString& file : files)
            EXPECT_TRUE(std::any_of(allowedFolders.at(package).begin(),
                                    allowedFolders.at(package).end(),
                                    [&](const QString& folder) { return file.startsWith(folder); }))
                << file.toStdString() << " in " << package.toStdString();
    for (const QString& file : contents[DevelopmentPackage])
        EXPECT_FALSE(file.startsWith(libraries + "/libnerilo-controls.so.")) << file.toStdString();

    // The program's entry, as installed under /usr.
    const QString entry = Unpack(ProgramPackage) + "/usr/" + EntryFile;
    EXPECT_EQ(EntryValue(entry, QStringLiteral("Path")), "/usr/share/nerilo");
    EXPECT_EQ(EntryValue(entry, QStringLiteral("Exec")), "/usr/bin/nerilo");
}

// What apt-get installs with each package: the libraries dpkg-shlibdeps finds in its binaries,
// and for the development package the library of exactly its version and Qt's development
// files, which the CMake package finds Qt Widgets by. The programs link the control's static
// libraries, so their package needs no other of this build.
TEST_F(Package, DependsOnWhatItsFilesNeed) {
    ASSERT_EQ(Set(), ExpectedSet());
    const std::string version = Field(ProgramPackage, QStringLiteral("Version"));
    EXPECT_EQ(version, NERILO_VERSION);
    const std::vector<std::pair<QString, std::vector<std::string>>> rows = {
        {ProgramPackage,
         {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libxcb-render0", "libxcb-shm0",
          "libstdc++6", "libc6"}},
        {LibraryPackage, {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libstdc++6", "libc6"}},
        {DevelopmentPackage, {"libnerilo-controls0 (= " + version + ")", "qt6-base-dev"}},
    };
    for (const auto& [package, needed] : rows) {
        const std::string depends = Field(package, QStringLiteral("Depends"));
        for (const std::string& dependency : needed)
            EXPECT_NE(depends.find(dependency), std::string::npos)
                << package.toStdString() << ": " << depends;
        EXPECT_EQ(Field(package, QStringLiteral("Version")), version) << package.toStdString();
    }
    EXPECT_EQ(Field(ProgramPackage, QStringLiteral("Depends")).find("nerilo"), std::string::npos);

    // A program built on the library gets a dependency on its package from dpkg-shlibdeps,
    // and ldconfig runs once the library is unpacked.
    EXPECT_EQ(ControlFile(LibraryPackage, QStringLiteral("shlibs")).trimmed(),
              "libnerilo-controls 0 " + LibraryPackage + " (>= " + QString::fromStdString(version) +
                  ")");
    EXPECT_EQ(ControlFile(LibraryPackage, QStringLiteral("triggers")).trimmed(),
              QStringLiteral("activate-noawait ldconfig"));
}

// Debian's copyright file and changelog in each package's documentation folder: the licence
// with the whole text of LICENSE from its permission on, and the tree's changelog, compressed
// the reproducible way, naming the packages' version as its latest.
TEST_F(Package, CarriesTheLicenceAndTheChangelogInEachPackage) {
    ASSERT_EQ(Set(), ExpectedSet());
    QFile licence(QStringLiteral(NERILO_SOURCE_DIR "/LICENSE"));
    QFile changelog(QStringLiteral(NERILO_SOURCE_DIR "/packaging/changelog"));
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly) && changelog.open(QIODevice::ReadOnly));
    QStringList body;
    for (const QString& line : QString::fromUtf8(licence.readAll()).split('\n'))
        if (!body.isEmpty() || line.startsWith(QStringLiteral("Permission")))
            body.append(line.isEmpty() ? QStringLiteral(" .") : ' ' + line);
    while (!body.isEmpty() && body.back() == QStringLiteral(" ."))
        body.removeLast();
    const QByteArray changelogText = changelog.readAll();

    for (const QString& package : Names()) {
        SCOPED_TRACE(package.toStdString());
        const QString doc = Unpack(package) + "/usr/share/doc/" + package;
        QFile copyright(doc + "/copyright");
        ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
        const QString copyrightText = QString::fromUtf8(copyright.readAll());
        EXPECT_TRUE(copyrightText.startsWith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
        EXPECT_TRUE(copyrightText.contains("\nFiles: *\nCopyright: 2026 The Nerilo developers\n"
                                           "License: MIT\n"));
        EXPECT_TRUE(copyrightText.contains("\nLicense: MIT\n" + body.join('\n') + '\n'))
            << copyrightText.toStdString();

        // gzip's header: no file name (flag 0x08), no time, the flag of its best compression.
        QFile compressed(doc + "/changelog.gz");
        ASSERT_TRUE(compressed.open(QIODevice::ReadOnly));
        const QByteArray header = compressed.read(10);
        ASSERT_EQ(header.size(), 10);
        EXPECT_EQ(header.left(3), QByteArray("\x1f\x8b\x08", 3));
        EXPECT_EQ(header[3] & 0x08, 0) << "a file name in the header";
        EXPECT_EQ(header.mid(4, 4), QByteArray(4, '\0')) << "a time in the header";
        EXPECT_EQ(header[8], 2) << "not compressed at the highest level";
        const CommandResult unpacked =
            RunTool(QStringLiteral("gzip"), {"-dc", doc + "/changelog.gz"});
        EXPECT_EQ(unpacked.output, changelogText);
        const CommandResult parsed =
            RunTool(QStringLiteral("dpkg-parsechangelog"),
                    {"--file", doc + "/changelog.gz", "--show-field", "Version"});
        EXPECT_EQ(parsed.exitCode, 0) << parsed.output.toStdString();
        EXPECT_EQ(parsed.output.trimmed().toStdString(), Field(package, QStringLiteral("Version")));
    }
}

// Debian's own checker of packages: no error in any of them, whichever cpack made. Its warnings
// are in the output.
TEST_F(Package, LintianFindsNoError) {
    if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
        GTEST_SKIP() << "lintian is not installed (tools/deps.sh test installs it)";
    QStringList files;
    for (const auto& [name, file] : packages)
        files.append(file);
    const CommandResult checked =
        RunTool(QStringLiteral("lintian"),
                QStringList{"--fail-on", "error", "--tag-display-limit", "0"} + files);
    std::cout << checked.output.toStdString();
    EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
    for (const QByteArray& line : checked.output.split('\n'))
        EXPECT_FALSE(line.startsWith("E: ")) << line.toStdString();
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
    // The plugin and the library it loads, as a developer installs them.
    for (const char* component : {"Library", "Development"}) {
        const CommandResult installed =
            RunTool(QStringLiteral(NERILO_CMAKE_COMMAND),
                    {"--install", QStringLiteral(NERILO_BUILD_DIR), "--prefix", prefix,
                     "--component", QString::fromLatin1(component)});
        ASSERT_EQ(installed.exitCode, 0) << installed.output.toStdString();
    }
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
        {"labelText", "Density"},
        {"precision", "1"},
        {"suffix", "cm"},
        {"minimum", "-5.000000"},
        {"maximum", "20.000000"},
        {"value", "7.500000"},
        {"trackBarWidth", "220"},
        {"trackBarOrientation", "trVertical"},
        {"upDownOrientation", "udHorizontal"},
        {"gaugeHeight", "8"},
        {"gaugeEndColor", "[0, 255, 0] (255)"},
        {"text", "7.5 cm"},
    };
    QString shown;
    for (const auto& [name, value] : properties)
        shown += name + " = " + value + "; ";
    for (const auto& row : expected)
        EXPECT_NE(std::find(properties.begin(), properties.end(), row), properties.end())
            << row.first.toStdString() << " = " << row.second.toStdString() << " among "
            << shown.toStdString();
}

#endif
