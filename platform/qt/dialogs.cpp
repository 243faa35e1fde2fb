#include "platform/qt/dialogs.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/text.h"
#include "platform/texts.h"

namespace pintaluz {
namespace {

// Our own texts, whatever translation is installed, and no pictures on the
// buttons: the boxes are text only.
void plainButtons(QWidget* dialog) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) b->setIcon(QIcon());
}

// A window manager gives the keyboard back to the window a box stood over;
// without one nobody would, and the next key would go nowhere.
void giveKeyboardBack(QWidget* parent) {
    if (parent && parent->window()->isVisible()) parent->window()->activateWindow();
}

}  // namespace

void showMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, qtText(texts::kCaption), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("mensagem"));
    // The text may hold what the user typed (a name): never read it as markup.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(qtText(texts::kOk));
    box.setEscapeButton(QMessageBox::Ok);
    plainButtons(&box);
    box.exec();
    giveKeyboardBack(parent);
}

QString askText(QWidget* parent, const QString& prompt) {
    return askText(parent, prompt, QString()).value_or(QString());
}

std::optional<QString> askText(QWidget* parent, const QString& prompt, const QString& offered) {
    QInputDialog d(parent);
    d.setObjectName(QStringLiteral("entrada"));
    d.setWindowTitle(qtText(texts::kCaption));
    d.setInputMode(QInputDialog::TextInput);
    d.setLabelText(prompt);
    d.setTextValue(offered);
    d.setOkButtonText(qtText(texts::kOk));
    d.setCancelButtonText(qtText(texts::kCancel));
    plainButtons(&d);
    const bool accepted = d.exec() == QDialog::Accepted;
    giveKeyboardBack(parent);
    if (!accepted) return std::nullopt;
    return d.textValue();
}

LeaveAnswer askSaveBeforeLeaving(QWidget* parent) {
    QMessageBox box(QMessageBox::NoIcon, qtText(texts::kCaption), qtText(texts::kSaveBeforeLeaving),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("salvarAntesDeSair"));
    QPushButton* save = box.addButton(qtText(texts::kSave), QMessageBox::AcceptRole);
    QPushButton* leave = box.addButton(qtText(texts::kLeaveWithoutSaving), QMessageBox::DestructiveRole);
    QPushButton* stay = box.addButton(qtText(texts::kCancel), QMessageBox::RejectRole);
    // Enter saves: the answer that loses nothing.
    box.setDefaultButton(save);
    box.setEscapeButton(stay);
    plainButtons(&box);
    box.exec();
    giveKeyboardBack(parent);
    const QAbstractButton* chosen = box.clickedButton();
    return chosen == save ? LeaveAnswer::Save : chosen == leave ? LeaveAnswer::Leave : LeaveAnswer::Stay;
}

}  // namespace pintaluz
