/*
 * Builds the splash window, which shows either a picture painted in code or a picture read from a
 * file, shrunk to fit the primary screen. LoadSplashImage refuses any path that ChosenFileKindOf
 * does not class as Readable, decodes JPEG through DecodeJpegFile and ImageFromJpeg, and every
 * other format through QImageReader. TfrmSplash keeps its picture in m_picture, and showPicture
 * sizes the window to it, so LoadPicture comes before UseCustomPicture, which hides the version
 * and date labels and centres the window again. A left click on the picture closes the window only
 * when it is modal; a right click opens a menu whose Close does the same.
 */
#include "app/shell/QrSplash.h"

#include "model/Edition.h"
#include "platform/ChosenFile.h"
#include "platform/JpegImage.h"
#include "widgets/SlotGuard.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cstring>

namespace corvex {

namespace {

// The painted picture's size; the labels are placed in these coordinates.
constexpr int DesignedWidth = 420;
constexpr int DesignedHeight = 260;

} // namespace

QImage ImageFromJpeg(const JpegPixels& pixels)
{
    // Too few bytes for Width × Height × 3 gives a null image: a 4 × 2 picture needs at least 24
    // bytes.
    if (pixels.empty() ||
        pixels.Rgb.size() < static_cast<std::size_t>(pixels.Width) * static_cast<std::size_t>(pixels.Height) * 3)
        return {};
    QImage image(pixels.Width, pixels.Height, QImage::Format_RGB888);
    // Rows are copied one at a time because QImage pads each scan line to a multiple of 4 bytes: a
    // width of 5 has 15 bytes of pixels in a 16-byte line.
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.Width) * 3;
    for (int y = 0; y < pixels.Height; ++y)
        std::memcpy(image.scanLine(y), pixels.Rgb.data() + rowBytes * static_cast<std::size_t>(y), rowBytes);
    return image;
}

bool LoadSplashImage(const std::string& path, bool jpeg, QImage& image, std::string& error)
{
    // The picture named in the settings is read as the program starts: a pipe or a pseudo-file
    // there would block the start for good.
    if (ChosenFileKindOf(path) != ChosenFileKind::Readable) {
        error = ChosenFileRefusal(path);
        return false;
    }
    if (jpeg) {
        JpegPixels pixels;
        if (!DecodeJpegFile(path, pixels, error))
            return false;
        QImage decoded = ImageFromJpeg(pixels);
        if (decoded.isNull()) {
            error = "the picture cannot be decoded";
            return false;
        }
        image = std::move(decoded);
        return true;
    }
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(path)));
    QImage decoded = reader.read();
    if (decoded.isNull()) {
        // The reader's own error text is passed back in error.
        error = reader.errorString().toStdString();
        return false;
    }
    image = std::move(decoded);
    return true;
}

QImage DesignedSplashImage()
{
    QImage image(DesignedWidth, DesignedHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient background(0, 0, DesignedWidth, DesignedHeight);
    background.setColorAt(0, QColor(0, 0, 96));
    background.setColorAt(1, QColor(70, 110, 170));
    painter.fillRect(image.rect(), background);
    // A flame-coloured band across the lower part.
    painter.fillRect(QRect(0, DesignedHeight - 46, DesignedWidth, 6), QColor(220, 70, 30));
    QFont title(QStringLiteral("Sans Serif"));
    title.setPixelSize(54);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(24, 40, DesignedWidth - 48, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Corvex"));
    QFont line(QStringLiteral("Sans Serif"));
    line.setPixelSize(15);
    painter.setFont(line);
    painter.drawText(QRect(26, 118, DesignedWidth - 52, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Fire alarm panel network configuration"));
    painter.end();
    return image;
}

TfrmSplash::TfrmSplash(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    buildUi();
}

void TfrmSplash::buildUi()
{
    setCursor(Qt::BusyCursor);
    imgSplash = new QLabel(this);
    // The filter on the label sends clicks and context menus on the picture to eventFilter.
    imgSplash->installEventFilter(this);
    auto label = [this](int x, int y) {
        auto* l = new QLabel(this);
        l->setStyleSheet(QStringLiteral("color: white; background: transparent"));
        l->move(x, y);
        return l;
    };
    lblVersion = label(26, DesignedHeight - 90);
    lblVersion2 = label(DesignedWidth - 90, 12);
    lblDate = label(26, DesignedHeight - 30);
    lblEdition = label(26, DesignedHeight - 70);
    lblEdition->hide();

    pmnuSplash = new QMenu(this);
    mnuClose = pmnuSplash->addAction(QStringLiteral("Close"));
    connect(mnuClose, &QAction::triggered, this, Guarded("TfrmSplash::mnuCloseClick", [this] { dxfSplash1Click(); }));

    m_picture = DesignedSplashImage();
    showPicture();
    // Centred on the available area at the painted picture's size.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmSplash::showPicture()
{
    QImage shown = m_picture;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size();
        // Only shrinks, never enlarges, keeping the aspect ratio: 2000 × 1000 in a 1280 × 1000
        // area becomes 1280 × 640.
        if (shown.width() > room.width() || shown.height() > room.height())
            shown = shown.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    imgSplash->setPixmap(QPixmap::fromImage(shown));
    imgSplash->setGeometry(QRect(QPoint(0, 0), shown.size()));
    // The window's fixed size follows the shown picture.
    setFixedSize(shown.size());
}

bool TfrmSplash::LoadPicture(const std::string& path, bool jpeg)
{
    QImage image;
    std::string error;
    // On failure m_picture keeps its old picture and the error text is dropped.
    if (!LoadSplashImage(path, jpeg, image, error))
        return false;
    m_picture = std::move(image);
    showPicture();
    return true;
}

void TfrmSplash::UseCustomPicture()
{
    showPicture();
    lblVersion->hide();
    lblVersion2->hide();
    lblDate->hide();
    lblEdition->hide();
    // Centred again because the new picture may have changed the window's size.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmSplash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RunGuarded("TfrmSplash::FormActivate", [this] { FormActivate(); });
}

void TfrmSplash::FormActivate()
{
    // Set on every show.
    const QString version = QStringLiteral("V ") + QString::fromStdString(ProgramVersion());
    lblVersion->setText(version);
    lblVersion2->setText(version);
    lblDate->setText(QString::fromStdString(ReleaseDate()));
    // The labels were created without text, so each is resized to fit its text.
    for (QLabel* label : {lblVersion, lblVersion2, lblDate})
        label->adjustSize();
}

void TfrmSplash::dxfSplash1Click()
{
    // A splash shown without modality is not closed by a click or by Close.
    if (isModal())
        accept();
}

bool TfrmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgSplash) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            RunGuarded("TfrmSplash::dxfSplash1Click", [this] { dxfSplash1Click(); });
            // Returning true keeps the label from handling the event itself.
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            pmnuSplash->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace corvex
