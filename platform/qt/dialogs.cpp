#include "platform/qt/dialogs.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace pintaluz {

void ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, kCaption, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("mensagem"));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

QString AskText(QWidget* parent, const QString& prompt) {
    QInputDialog d(parent);
    d.setObjectName(QStringLiteral("entrada"));
    d.setWindowTitle(kCaption);
    d.setLabelText(prompt);
    d.setTextValue(QString());
    d.setOkButtonText(QStringLiteral("OK"));
    d.setCancelButtonText(QStringLiteral("Cancelar"));
    if (d.exec() != QDialog::Accepted) return QString();
    return d.textValue();
}

}  // namespace pintaluz
