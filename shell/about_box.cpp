#include "shell/about_box.h"

#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>

#include "platform/qt/text.h"
#include "pintaluz/version.h"
#include "platform/texts.h"
#include "shell/design_rect.h"

namespace pintaluz {
namespace {
const QSize kImageBox(design::kAboutImage.width, design::kAboutImage.height);
}

QString joinPath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

AboutBox::AboutBox(const QString& dataFolder, const QString& drawingsFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      picturePath_(joinPath(dataFolder, QLatin1String(design::kAboutPictureFile))) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(qtText(texts::kAboutTitle));
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(design::kAboutWidth, design::kAboutHeight);
    setMouseTracking(true);

    // In the order of the design: the picture box first, so the credit lines
    // lie over it where they overlap and the whole second line shows it.
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("Image1"));
    image_->setGeometry(toQRect(design::kAboutImage));
    image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    label2_ = new QLabel(qtText(texts::kAboutSecondCredit), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setGeometry(toQRect(design::kAboutLabel2));

    label1_ = new QLabel(qtText(texts::kAboutFirstCredit), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(toQRect(design::kAboutLabel1));

    // Where SALVAR and ABRIR look, so a teacher can find the children's
    // drawings; a long path loses its middle, the whole of it is the tip.
    const QString folder = QDir::toNativeSeparators(drawingsFolder);
    label3_ = new QLabel(this);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setGeometry(toQRect(design::kAboutFolderLine));
    label3_->setText(label3_->fontMetrics().elidedText(qtText(texts::drawingsAreIn(folder.toStdString())),
                                                       Qt::ElideMiddle, design::kAboutFolderLine.width));
    label3_->setToolTip(folder);

    version_ = new QLabel(qtText(texts::aboutVersion(kVersion)), this);
    version_->setObjectName(QStringLiteral("lblVersao"));
    version_->setGeometry(toQRect(design::kAboutVersionLine));
    licence_ = new QLabel(qtText(texts::kAboutLicence), this);
    licence_->setObjectName(QStringLiteral("lblLicenca"));
    licence_->setGeometry(toQRect(design::kAboutLicenceLine));
    // Enter, Space or a click: the box closes without a window manager too.
    ok_ = new QPushButton(qtText(texts::kOk), this);
    ok_->setObjectName(QStringLiteral("cmdOK"));
    ok_->setGeometry(toQRect(design::kAboutOkButton));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    for (QLabel* l : {image_, label2_, label1_, label3_, version_, licence_}) {
        l->setMouseTracking(true);
        l->installEventFilter(this);
    }
    for (QLabel* l : {label2_, label1_, label3_, version_, licence_}) {
        l->setAlignment(Qt::AlignCenter);
        l->setTextFormat(Qt::PlainText);
    }

    centre();
}

void AboutBox::centre() {
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    const QSize outer = frameGeometry().size();
    move(free.x() + (free.width() - outer.width()) / 2, free.y() + (free.height() - outer.height()) / 2);
}

void AboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centre();  // now with the frame the window system gave it
}

QPixmap AboutBox::picture() const { return image_->pixmap(); }

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseMove) return QDialog::eventFilter(watched, event);
    // Moves over a control never reach the box's own surface: over Label1
    // and Image1 they change nothing.
    if (watched == label2_) showPicture();
    return true;
}

void AboutBox::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    clearPicture();
}

void AboutBox::showPicture() {
    // Read afresh on every move; a missing or broken file shows no picture.
    QImageReader reader(picturePath_);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        clearPicture();
        return;
    }
    image_->setPixmap(QPixmap::fromImage(picture));
    image_->resize(picture.size());  // at its own size from the box's corner
}

void AboutBox::clearPicture() {
    if (image_->pixmap().isNull()) return;
    image_->clear();
    image_->resize(kImageBox);
}

}  // namespace pintaluz
