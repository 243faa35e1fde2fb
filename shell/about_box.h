#pragma once
// frmAbout, the about box: two credit lines and a picture that shows while
// the pointer crosses the second line, and below them the folder where the
// drawings go, the version, the licence and OK. Built afresh each time it
// is shown.

#include <QDialog>

class QLabel;
class QPushButton;

namespace pintaluz {

// folder + separator + name, with no doubled separator when the folder is
// the file system's root.
QString joinPath(const QString& folder, const QString& name);

class AboutBox final : public QDialog {
    Q_OBJECT

public:
    // The picture is read from `dataFolder`; `drawingsFolder` is the folder
    // of SALVAR and ABRIR.
    AboutBox(const QString& dataFolder, const QString& drawingsFolder, QWidget* parent = nullptr);

    // The picture shown now; null when none.
    QPixmap picture() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void centre();
    void showPicture();
    void clearPicture();

    QString picturePath_;
    QLabel* image_;
    QLabel* label2_;
    QLabel* label1_;
    QLabel* label3_;
    QLabel* version_;
    QLabel* licence_;
    QPushButton* ok_;
};

}  // namespace pintaluz
