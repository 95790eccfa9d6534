/*
 * These tests check the files that let the desktop open project files with the program. The MIME
 * package and the desktop entry must name the same type, the icon set must cover each listed theme
 * size, the built metainfo must name exactly one release, and the desktop's validators must accept
 * the entry and the metainfo. Resources are read from the source tree, while the metainfo is read
 * from the build tree, where the build writes it. The desktop entry is parsed by a small local
 * reader into nested maps, and each XML file is walked with QXmlStreamReader, start element by
 * start element.
 */
#include <gtest/gtest.h>

#include "support/BuildPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QMap>
#include <QXmlStreamReader>

namespace {

QString resourcePath(const char* name)
{
    // The resources come from the source tree, so the test checks the files as they stand there,
    // not any installed copy.
    return QDir(QString::fromUtf8(BuildPaths::SourceDir) + QStringLiteral("/resources")).filePath(QLatin1String(name));
}

// The AppStream description as the build writes it (the release named from the build's own
// version and change-log date).
QString metainfoPath()
{
    return QDir(QString::fromUtf8(BuildPaths::BinaryDir)).filePath(QStringLiteral("com.velmora.corvex.metainfo.xml"));
}

// Groups of a desktop entry: group name -> key -> value.
QMap<QString, QMap<QString, QString>> readDesktopEntry(const QString& path)
{
    QMap<QString, QMap<QString, QString>> groups;
    QFile file(path);
    // An unreadable file yields an empty map: every later value() lookup then gives an empty
    // string, so the test fails on the value comparisons rather than here.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return groups;
    QString group;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Lines before any group header are stored under the empty group name. Only the first '='
        // splits a line, so "Exec=corvex %f" gives the key Exec and the value "corvex %f". A line
        // without '=' or starting with '=' is dropped, and a repeated key keeps its last value.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            group = line.mid(1, line.size() - 2);
        else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0)
            groups[group][line.left(eq)] = line.mid(eq + 1);
    }
    return groups;
}

} // namespace

// The desktop entry must name the MIME type that the MIME package defines, or the project
// files open with nothing.
TEST(FileAssociation, DesktopEntryAndMimeTypeMatch)
{
    QFile mime(resourcePath("corvex-mime.xml"));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly)) << mime.fileName().toStdString();
    QXmlStreamReader xml(&mime);
    QString type;
    QStringList globs;
    QString genericIcon;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Only the last mime-type element's type is kept, so with several types the desktop entry
        // is checked against that one alone.
        if (xml.name() == QLatin1String("mime-type"))
            type = xml.attributes().value(QLatin1String("type")).toString();
        else if (xml.name() == QLatin1String("generic-icon"))
            genericIcon = xml.attributes().value(QLatin1String("name")).toString();
        else if (xml.name() == QLatin1String("glob"))
            globs << xml.attributes().value(QLatin1String("pattern")).toString();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The globs are compared in document order, so reordering them in the package fails this
    // check.
    EXPECT_EQ(globs, (QStringList{"*.qsn", "*.osa", "*.qsv"}));
    EXPECT_EQ(genericIcon, "corvex");

    const auto desktop = readDesktopEntry(resourcePath("corvex.desktop"));
    const auto entry = desktop.value(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_EQ(entry.value("Icon"), "corvex");
    EXPECT_EQ(entry.value("Exec"), "corvex %f");
    // SkipEmptyParts drops the empty piece after a trailing ';', so "a;b;" splits into just a and
    // b.
    EXPECT_TRUE(entry.value("MimeType").split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(type)) << type.toStdString();
    const QStringList actions = entry.value("Actions").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // The order of the Actions list matters: the first id must name the preview action and the
    // second the synchronize action, each found under the group "Desktop Action " plus its id.
    ASSERT_EQ(actions.size(), 2);
    const auto preview = desktop.value(QStringLiteral("Desktop Action ") + actions[0]);
    const auto synchronize = desktop.value(QStringLiteral("Desktop Action ") + actions[1]);
    EXPECT_EQ(preview.value("Name"), "Pre View");
    EXPECT_EQ(preview.value("Exec"), "corvex %f P");
    EXPECT_EQ(synchronize.value("Name"), "Synchronize");
    EXPECT_EQ(synchronize.value("Exec"), "corvex %f S");
}

// The icon theme's sizes, each a square picture with a transparent background, drawn from
// the scalable picture that is installed beside them.
TEST(FileAssociation, TheIconComesInEveryThemeSize)
{
    QFile svg(resourcePath("icons/corvex.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly)) << svg.fileName().toStdString();
    QXmlStreamReader xml(&svg);
    // Skips the prolog and any comments, stopping at the first start element, which must be the
    // root svg.
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    }
    EXPECT_EQ(xml.name(), QLatin1String("svg"));
    EXPECT_EQ(xml.attributes().value(QLatin1String("viewBox")), QLatin1String("0 0 256 256"));

    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString path = resourcePath("icons/hicolor/") + QStringLiteral("%1x%1/apps/corvex.png").arg(size);
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_EQ(image.size(), QSize(size, size)) << path.toStdString();
        EXPECT_TRUE(image.hasAlphaChannel()) << path.toStdString();
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << path.toStdString(); // a transparent corner
        // For the 16 pixel icon this reads the pixel at (8, 8); the corner at (0, 0) must stay
        // fully transparent.
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << path.toStdString(); // the panel
    }
}

// The description names this release: the build's version and the change log's day.
TEST(FileAssociation, MetainfoNamesTheRelease)
{
    QFile file(metainfoPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << metainfoPath().toStdString();
    QXmlStreamReader xml(&file);
    QStringList releases;
    while (!xml.atEnd()) {
        // Each release becomes its version and date joined by one space; the pattern below allows
        // exactly two version parts, so "2.10" passes and "2.10.1" does not.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("release"))
            releases << xml.attributes().value(QLatin1String("version")).toString() + QLatin1Char(' ')
                            + xml.attributes().value(QLatin1String("date")).toString();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    ASSERT_EQ(releases.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]+ [0-9]{4}-[0-9]{2}-[0-9]{2}$"))
                    .match(releases.front())
                    .hasMatch())
        << releases.front().toStdString();
}

// The desktop's own validators, when installed (packages desktop-file-utils and appstream).
TEST(FileAssociation, DesktopEntryAndMetainfoPassTheValidators)
{
    struct Check {
        const char* tool;
        QStringList arguments;
    };
    const std::vector<Check> checks = {
        {"desktop-file-validate", {resourcePath("corvex.desktop")}},
        {"appstreamcli", {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfoPath()}},
    };
    QStringList missing;
    for (const Check& check : checks) {
        const QString program = QStandardPaths::findExecutable(QLatin1String(check.tool));
        if (program.isEmpty()) {
            missing << QLatin1String(check.tool);
            continue;
        }
        QProcess run;
        // Merged channels let readAll collect both the standard output and the error output of the
        // tool.
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(program, check.arguments);
        // A tool still running after 60 seconds ends the test here.
        ASSERT_TRUE(run.waitForFinished(60000)) << check.tool;
        const QString output = QString::fromLocal8Bit(run.readAll());
        EXPECT_EQ(run.exitCode(), 0) << check.tool << ": " << output.toStdString();
        // desktop-file-validate prints nothing for a clean entry; a hint or warning counts.
        if (QLatin1String(check.tool) == QLatin1String("desktop-file-validate")) {
            EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
        }
    }
    // The skip comes after the loop, so an installed tool is still run even when the other one is
    // missing.
    if (!missing.isEmpty())
        GTEST_SKIP() << "not installed: " << missing.join(QStringLiteral(", ")).toStdString();
}
