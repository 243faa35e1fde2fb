#include "shell/main_window.h"

#include <QMenuBar>

#include "engine/commands.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/text.h"

namespace pintaluz {

MainWindow::MainWindow(const StartOptions& options, QWidget* parent)
    : QMainWindow(parent), options_(options), host_(this, options.appFolder) {
    setObjectName(QStringLiteral("Logo"));
    setWindowTitle(QStringLiteral("Pintaluz"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    box_ = new CommandBoxEdit(nullptr);
    session_ = std::make_unique<Session>(host_, *box_);
    view_ = new CanvasView(host_.imageCanvas(), session_->engine().turtle, this);
    setCentralWidget(view_);
    box_->setParent(view_);
    box_->setGeometry(0, 384, 617, 41);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(7.8);
    font.setBold(true);
    box_->setFont(font);

    box_->onKey = [this](std::uint8_t& code) { return session_->keyPress(code); };
    box_->onEscape = [this] { session_->stopFigure(); };
    host_.onRepaint = [this] { session_->requestFrame(); };
    connect(session_.get(), &Session::present, this, [this] { view_->presentChanges(host_.imageCanvas().takeDirty()); });

    menuBar();  // the menu bar is part of the outer size from the start
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    move(14, 41);
}

void MainWindow::startDialogue() {
    Engine& e = session_->engine();
    const QString name = options_.nome ? *options_.nome : AskText(this, QStringLiteral("Qual o seu nome?"));
    e.state.userName = toCp1252(name);
    if (options_.saudacao)
        ShowMessage(this, QStringLiteral("Olá ") + fromCp1252(e.state.userName) +
                              QStringLiteral(". Este é o Logo, a linguagem da tartaruguinha, que ajuda você a "
                                             "desenhar na tela. Veja a lista de comandos no menu acima ou em "
                                             "Ajuda para mais detalhes. Use e abuse da sua criatividade! :)"));
    box_->focus();
}

}  // namespace pintaluz
