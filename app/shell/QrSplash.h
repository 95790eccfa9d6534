#pragma once
// The splash window: shown at start-up (not modally) and as a preview from the options
// (modally; a click closes it). It shows the designed picture with the version and date, or
// a custom picture (a JPEG file, decoded with libjpeg, or a bitmap) at its own size.

#include <QDialog>
#include <QImage>

#include <string>

class QAction;
class QLabel;
class QMenu;

namespace corvex {

struct JpegPixels;

// The pixels of a decoded JPEG as an image.
QImage ImageFromJpeg(const JpegPixels& pixels);
// Loads a splash picture: a JPEG through libjpeg when jpeg is set, else through Qt's
// readers (bitmaps). False (error set, image untouched) when it cannot be read.
bool LoadSplashImage(const std::string& path, bool jpeg, QImage& image, std::string& error);
// The picture the splash shows unless a custom one is chosen.
QImage DesignedSplashImage();

class TfrmSplash : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    // Replaces the picture; false (the picture as it was) when the file cannot be decoded.
    bool LoadPicture(const std::string& path, bool jpeg);
    // Shows the custom picture alone: the window takes its size (no larger than the screen)
    // and the version and date labels are hidden.
    void UseCustomPicture();
    QImage Picture() const { return m_picture; }

    void FormActivate();
    // A click on the picture (or its pop-up's "Close") closes a modal splash.
    void dxfSplash1Click();

    QLabel* imgSplash = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblVersion2 = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblEdition = nullptr;
    QMenu* pmnuSplash = nullptr;
    QAction* mnuClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void showPicture();

    QImage m_picture;
};

} // namespace corvex
