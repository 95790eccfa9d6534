#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QXmlStreamReader>

namespace {

QString resourcePath(const char* name)
{
    return QDir(QStringLiteral(CORVEX_SOURCE_DIR "/resources")).filePath(QLatin1String(name));
}

// Groups of a desktop entry: group name -> key -> value.
QMap<QString, QMap<QString, QString>> readDesktopEntry(const QString& path)
{
    QMap<QString, QMap<QString, QString>> groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return groups;
    QString group;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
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
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("mime-type"))
            type = xml.attributes().value(QLatin1String("type")).toString();
        else if (xml.name() == QLatin1String("glob"))
            globs << xml.attributes().value(QLatin1String("pattern")).toString();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(globs, (QStringList{"*.qsn", "*.osa", "*.qsv"}));

    const auto desktop = readDesktopEntry(resourcePath("corvex.desktop"));
    const auto entry = desktop.value(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_EQ(entry.value("Exec"), "corvex %f");
    EXPECT_TRUE(entry.value("MimeType").split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(type)) << type.toStdString();
    const QStringList actions = entry.value("Actions").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    ASSERT_EQ(actions.size(), 2);
    const auto preview = desktop.value(QStringLiteral("Desktop Action ") + actions[0]);
    const auto synchronize = desktop.value(QStringLiteral("Desktop Action ") + actions[1]);
    EXPECT_EQ(preview.value("Name"), "Pre View");
    EXPECT_EQ(preview.value("Exec"), "corvex %f P");
    EXPECT_EQ(synchronize.value("Name"), "Synchronize");
    EXPECT_EQ(synchronize.value("Exec"), "corvex %f S");
}
