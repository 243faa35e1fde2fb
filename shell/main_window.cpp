#include "shell/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextStream>
#include <QCloseEvent>
#include <QFileInfo>
#include <QResizeEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include "engine/commands.h"
#include "platform/qt/dialogs.h"
#include "platform/cp1252.h"
#include "platform/design.h"
#include "interpreter/leaving.h"
#include "platform/examples.h"
#include "platform/line_reader.h"
#include "platform/os/files.h"
#include "platform/picture_files.h"
#include "platform/qt/image_canvas.h"
#include "platform/qt/text.h"
#include "platform/texts.h"
#include "shell/about_box.h"
#include "shell/design_rect.h"
#include "platform/menus.h"

namespace pintaluz {
namespace {

QFont commandFont() {
    // The design font is a Windows bitmap font; the others are the closest
    // sans-serif faces a Linux desktop usually has.
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                   QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans"),
                   QStringLiteral("Arial"), QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(design::kCommandFontPoints);
    f.setWeight(QFont::Bold);
    return f;
}

QIcon loadWindowIcon() {
    QIcon icon;
    for (const char* size : {"16", "32", "64"})
        icon.addFile(QStringLiteral(":/icones/pintaluz-%1.xpm").arg(QLatin1String(size)));
    return icon;
}

// «Aula > Velocidade»'s entries, «Rápida» first (the start's).
struct SpeedEntry {
    const char* name;
    Speed speed;
};
constexpr SpeedEntry kSpeedEntries[] = {{"mnuVelocidadeRapida", Speed::Fast},
                                        {"mnuVelocidadeNormal", Speed::Normal},
                                        {"mnuVelocidadeDevagar", Speed::Slow},
                                        {"mnuVelocidadePasso", Speed::Step}};

// How long a window manager is given to make the window full screen.
constexpr int kFullScreenWaitMs = 300;

bool operator==(const WindowMetrics& a, const WindowMetrics& b) {
    return a.outerWidthTwips == b.outerWidthTwips && a.outerHeightTwips == b.outerHeightTwips &&
           a.twipsPerPixelX == b.twipsPerPixelX && a.twipsPerPixelY == b.twipsPerPixelY;
}

}  // namespace

MainWindow::MainWindow(const StartOptions& options, QWidget* parent)
    : QMainWindow(parent), options_(options), host_(this, options.appFolder) {
    setObjectName(QStringLiteral("Logo"));
    setWindowTitle(qtText(texts::kWindowTitle));
    setWindowIcon(loadWindowIcon());
    // A resizable frame with a minimize button and no maximize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    box_ = new CommandBoxEdit(nullptr);
    session_ = std::make_unique<Session>(host_);
    view_ = new CanvasView(host_.pixelCanvas(), session_->engine().turtle(), this);
    setCentralWidget(view_);
    // The drawing surface grows with the window, so a cleared canvas of a
    // larger window can be drawn on all over.
    view_->onResize = [this](QSize s) {
        host_.pixelCanvas().growTo(s.width(), s.height());
        layOut();
    };
    // Never smaller than the design: the command box and the help object
    // must stay in sight.
    view_->setMinimumSize(design::kCanvasWidth, design::kCanvasHeight);
    // A click on the drawing gives the keyboard back to the command box.
    view_->onPress = [this] { box_->setFocus(Qt::MouseFocusReason); };

    // Controls in the order of the design, which is also the tab order. They
    // keep their places and sizes when the window is resized; the box reaches
    // below the bottom of the client area, so only its upper part shows.
    box_->setParent(view_);
    box_->setGeometry(toQRect(design::kCommandBox));
    box_->setFont(commandFont());
    help_ = new HelpObject(session_->engine().state, view_);
    help_->onOpen = [this] { showReference(); };
    help_->setGeometry(toQRect(design::kHelpObject));
    setTabOrder(box_, help_);

    // The box hands the session its keys and shows the session's box. What
    // the box's own editing changed (the cursor, Backspace, a cut) goes to
    // the session before each key; while a line runs the session keeps the box.
    const auto syncBox = [this] {
        if (!session_->busy()) session_->setBox(box_->state());
    };
    box_->onCharacter = [this, syncBox](char32_t cp) {
        // Nothing runs before the user has been asked their name.
        if (!startupDone_) return;
        syncBox();
        session_->key(cp);
    };
    typer_ = new LineTyper(*session_, this);
    box_->onPaste = [this, syncBox](const QString& text) {
        if (!startupDone_) return;
        syncBox();
        typer_->paste(text);
    };
    box_->onRecall = [this, syncBox](int step) {
        syncBox();
        session_->recall(step);
    };
    // Esc stops the figure and drops what waits; undo and redo stop them too.
    box_->onEscape = [this] {
        if (!session_->escape() && fullScreen_) toggleFullScreen();
    };
    box_->lineRunning = [this] { return session_->busy(); };
    box_->onUndo = [this] { session_->undo(); };
    box_->onRedo = [this] { session_->redo(); };
    connect(session_.get(), &Session::boxChanged, this, [this] { box_->showBox(session_->box()); });
    // Every line ends with the keyboard in the box.
    connect(session_.get(), &Session::lineFinished, this, [this] { box_->focus(); });
    // A hint stays over the drawing until the next key, or a few seconds.
    hintTimer_.setSingleShot(true);
    hintTimer_.setInterval(design::kHintMs);
    connect(&hintTimer_, &QTimer::timeout, this, [this] { view_->setHint(QString()); });
    connect(session_.get(), &Session::hint, this, [this](const QString& text) {
        view_->setHint(text);
        hintTimer_.start();
    });
    const auto clearHint = [this] {
        hintTimer_.stop();
        view_->setHint(QString());
    };
    box_->onKeyPressed = [this, clearHint] {
        clearHint();
        box_->setPlaceholderText(QString());
    };
    connect(session_.get(), &Session::hintCleared, this, clearHint);
    host_.onRepaint = [this] { session_->requestFrame(); };
    // The note that a figure is being drawn, only for one that takes long
    // enough to be seen: the session says when. Between the lines of a
    // REPITA still open, the note that it goes on; at «Passo a passo», how
    // to take the next step.
    connect(session_.get(), &Session::drawingNoteChanged, this, [this] { showNotes(); });
    stepButton_ = new QPushButton(qtText(texts::kNextStep), view_);
    stepButton_->setObjectName(QStringLiteral("cmdProximoPasso"));
    stepButton_->setFocusPolicy(Qt::NoFocus);  // the keys stay in the box, where Space steps too
    stepButton_->adjustSize();
    stepButton_->hide();
    connect(stepButton_, &QPushButton::clicked, this, [this] { session_->nextStep(); });
    connect(session_.get(), &Session::waitingForStepChanged, this, [this](bool waiting) {
        stepButton_->setVisible(waiting);
        showNotes();
    });
    // While the turtle walks at a slower speed the canvas shows the walk.
    connect(session_.get(), &Session::present, this, [this] {
        const PixelRect dirty = host_.pixelCanvas().takeDirty();
        if (const auto walk = session_->lines().walkFrame())
            view_->presentWalk(dirty, &walk->canvas, &walk->arrow, walk->area);
        else
            view_->presentChanges(dirty);
    });
    // The empty box says what to do until the first key.
    box_->setPlaceholderText(qtText(texts::kBoxPlaceholder));
    lessonLines_ = new LessonLines(this);
    lessonLines_->onChosen = [this](const std::string& line) {
        if (!startupDone_ || session_->busy()) return;
        box_->setPlaceholderText(QString());
        session_->setBox(BoxState{line, int(line.size()), int(line.size())});
        box_->showBox(session_->box());
        activateWindow();
        box_->focus();
    };
    connect(session_.get(), &Session::lineFinished, this, [this] {
        lessonLines_->showLines(session_->lines().history(), session_->lines().historyHints());
    });

    buildMenus();
    placeAtDesignPosition();
    layOut();
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    for (const MenuDesign& m : menuBarDesign()) {
        const QString name = QString::fromUtf8(m.name.data(), qsizetype(m.name.size()));
        const QString caption = QString::fromUtf8(m.caption.data(), qsizetype(m.caption.size()));
        if (m.entries.empty()) {
            QAction* a = bar->addAction(caption);
            a->setObjectName(name);
            continue;
        }
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(name);
        for (const MenuEntry& e : m.entries) {
            QAction* a = menu->addAction(QString::fromUtf8(e.caption.data(), qsizetype(e.caption.size())));
            a->setObjectName(QString::fromUtf8(e.name.data(), qsizetype(e.name.size())));
            if (!e.shortcut.empty())
                a->setShortcut(QKeySequence(QString::fromUtf8(e.shortcut.data(), qsizetype(e.shortcut.size()))));
            if (!e.group.empty()) {
                // One group of choices, one of them checked: the speeds.
                if (!speeds_) {
                    speeds_ = new QActionGroup(this);
                    speeds_->setExclusive(true);
                }
                a->setCheckable(true);
                speeds_->addAction(a);
            }
        }
    }
    // The reference entries and "." have no action of their own.
    connect(findChild<QAction*>(QStringLiteral("mnuSintaxe")), &QAction::triggered, this,
            [this] { help_->makeAvailable(); });
    connect(findChild<QAction*>(QStringLiteral("mnuAbout")), &QAction::triggered, this, [this] { showAbout(); });
    connect(findChild<QAction*>(QStringLiteral("mnuSair")), &QAction::triggered, this, [this] { leave(); });
    wireLessonMenu();
    // F1 opens the reference from any window of the program.
    auto* help = new QShortcut(QKeySequence::HelpContents, this, this, [this] { showReference(); });
    help->setContext(Qt::ApplicationShortcut);
}

namespace {

int menuBarHeight(QMenuBar& bar) {
    const int h = bar.heightForWidth(design::kCanvasWidth);
    return h < 0 ? bar.sizeHint().height() : h;
}

}  // namespace

QSize MainWindow::designSize() {
    QMenuBar bar;
    for (const MenuDesign& m : menuBarDesign())
        bar.addAction(QString::fromUtf8(m.caption.data(), qsizetype(m.caption.size())));
    return QSize(design::kCanvasWidth, design::kCanvasHeight + menuBarHeight(bar));
}

void MainWindow::placeAtDesignPosition() {
    // The client area is the canvas, below the menu bar, as on the design's
    // platform; the menu bar is part of the outer size from the start.
    const int bar = menuBarHeight(*menuBar());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint corner = screen ? screen->geometry().topLeft() : QPoint();
    const int top = std::max(corner.y(), corner.y() + design::kClientTop - bar);
    setGeometry(corner.x() + design::kClientLeft, top, design::kCanvasWidth, design::kCanvasHeight + bar);
}

void MainWindow::start() {
    if (started_) return;
    started_ = true;
    session_->start();  // colours, origin, home
    centredFor_ = host_.metrics();
    show();
    // The dialogue waits until the window is really on screen: by then the
    // window system has framed it, so the outer size is the real one.
    if (windowHandle()) windowHandle()->installEventFilter(this);
    if (windowHandle() && windowHandle()->isExposed()) QTimer::singleShot(0, this, [this] { startDialogue(); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed() &&
        !dialogueStarted_) {
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { startDialogue(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::recentre() {
    const WindowMetrics now = host_.metrics();
    if (now == centredFor_) return;
    centredFor_ = now;
    CalcularCentro(session_->engine());
    Inicio(session_->engine());
    session_->requestFrame();
}

void MainWindow::startDialogue() {
    if (dialogueStarted_ || ending_) return;
    dialogueStarted_ = true;
    recentre();
    askName(options_.name);
}

void MainWindow::askName(const std::optional<QString>& given) {
    Engine& e = session_->engine();
    const QString name = given ? *given : askText(this, qtText(texts::kWhatIsYourName));
    if (ending_) return;
    e.state.userName = toCp1252(name);  // exactly as typed: no trimming, no change of case
    if (options_.greet)
        showMessage(this, qtText(texts::greeting(fromCp1252(e.state.userName).toUtf8().toStdString())));
    if (ending_) return;
    recentre();  // a frame that arrived while the boxes were open
    // The boxes are gone: the window, not whatever had the focus before, takes the keys.
    activateWindow();
    box_->focus();
    startupDone_ = true;
    emit startupFinished();
}

void MainWindow::showAbout() {
    AboutBox box(options_.dataFolder, options_.appFolder, this);
    box.exec();
    if (ending_) return;
    activateWindow();
    box_->focus();
}

void MainWindow::showReference() {
    // Under an open box the reference could not be used: the box comes first.
    if (ending_ || QApplication::activeModalWidget()) return;
    if (!reference_) {
        reference_ = new ReferenceWindow(this);
        // Closed, it hands the keyboard back to the command box.
        connect(reference_, &ReferenceWindow::closed, this, [this] {
            if (ending_ || !isVisible()) return;
            activateWindow();
            box_->focus();
        });
    }
    reference_->present();
}

bool MainWindow::mayLeave() {
    // A second close while the question is open is the same question.
    if (ending_ || asking_) return false;
    asking_ = true;
    const bool go = askWhetherToLeave();
    asking_ = false;
    if (ending_) return false;
    if (!go) box_->focus();
    return go;
}

bool MainWindow::askWhetherToLeave() {
    LeaveQuestions ask;
    ask.saveBeforeLeaving = [this] { return askSaveBeforeLeaving(this); };
    ask.drawingName = [this](const std::string& offered) -> std::optional<std::string> {
        const std::optional<QString> name = askText(this, qtText(texts::kDrawingNamePrompt), fromCp1252(offered));
        if (!name || ending_) return std::nullopt;
        return toCp1252(*name);
    };
    ask.taken = [this](const std::string& name) {
        return QFileInfo::exists(QString::fromStdString(host_.pathInFolder(cp1252::toUtf8(name) + ".bmp")));
    };
    return pintaluz::mayLeave(session_->lines(), ask);
}

void MainWindow::leave() {
    if (mayLeave()) quit();
}

void MainWindow::quit() {
    if (ending_) return;
    ending_ = true;
    // Every window goes at once; open boxes end their loops.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->hide();
    hide();
    QCoreApplication::exit(0);
}

void MainWindow::wireLessonMenu() {
    const auto on = [this](const char* name, auto&& act) {
        if (QAction* a = findChild<QAction*>(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, std::forward<decltype(act)>(act));
    };
    for (const auto& [name, speed] : kSpeedEntries) on(name, [this, speed = speed] { setSpeed(speed); });
    if (QAction* fast = findChild<QAction*>(QString::fromLatin1(kSpeedEntries[0].name))) fast->setChecked(true);
    on("mnuExemplos", [this] { chooseExample(); });
    on("mnuSalvarAula", [this] { askSaveLesson(); });
    on("mnuAbrirAula", [this] { askOpenLesson(); });
    on("mnuLinhasAula", [this] { toggleLessonLines(); });
    on("mnuProximoAluno", [this] { nextChild(); });
    on("mnuTelaCheia", [this] { toggleFullScreen(); });
    on("mnuImprimir", [this] { askPrint(); });
}

void MainWindow::showNotes() {
    const LineSession& s = session_->lines();
    view_->setDrawingNote(s.waitingForStep() ? qtText(texts::kWaitingForStep)
                          : s.drawingNote()  ? qtText(texts::kDrawingEscToStop)
                          : s.continuing()   ? qtText(texts::kContinuing)
                                             : QString());
}

void MainWindow::setSpeed(Speed speed) {
    session_->setSpeed(speed);
    for (const SpeedEntry& e : kSpeedEntries)
        if (e.speed == speed)
            if (QAction* a = findChild<QAction*>(QString::fromLatin1(e.name))) a->setChecked(true);
    showNotes();
}

void MainWindow::chooseExample() {
    if (!startupDone_ || ending_) return;
    QStringList titles;
    for (const Example& e : examples()) titles << qtText(e.title);
    QInputDialog d(this);
    d.setObjectName(QStringLiteral("frmExemplos"));
    d.setWindowTitle(qtText(texts::kExamplesTitle));
    d.setLabelText(qtText(texts::kExamplesTitle));
    d.setComboBoxItems(titles);
    d.setOption(QInputDialog::UseListViewForComboBoxItems);
    d.setOkButtonText(qtText(texts::kOk));
    d.setCancelButtonText(qtText(texts::kCancel));
    const bool chosen = d.exec() == QDialog::Accepted;
    if (ending_) return;
    const qsizetype i = titles.indexOf(d.textValue());
    if (chosen && i >= 0) typeExample(std::size_t(i));
    activateWindow();
    box_->focus();
}

void MainWindow::typeExample(std::size_t index) {
    if (!startupDone_ || index >= examples().size()) return;
    // The lesson begins on a box of its own: half a command typed before
    // would spoil its first line.
    if (!session_->busy() && !session_->box().text.empty()) session_->setBox(BoxState{});
    box_->setPlaceholderText(QString());
    typer_->paste(qtText(examples()[index].text));
}

namespace {

QString withTxt(QString path) {
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".txt");
    return path;
}

QString askLessonFile(QWidget* parent, bool saving, const QString& folder) {
    QFileDialog d(parent, qtText(saving ? texts::kSaveLessonTitle : texts::kOpenLessonTitle), folder,
                  qtText(texts::kLessonFileFilter));
    d.setObjectName(saving ? QStringLiteral("dlgSalvarAula") : QStringLiteral("dlgAbrirAula"));
    d.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d.setDefaultSuffix(QStringLiteral("txt"));
    if (saving) d.selectFile(QStringLiteral("aula.txt"));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().first();
}

}  // namespace

void MainWindow::askSaveLesson() {
    if (!startupDone_ || ending_) return;
    const QString path = withTxt(askLessonFile(this, true, QString::fromStdString(host_.appFolder())));
    if (ending_) return;
    if (!path.isEmpty()) saveLesson(path);
    activateWindow();
    box_->focus();
}

void MainWindow::askOpenLesson() {
    if (!startupDone_ || ending_) return;
    const QString path = askLessonFile(this, false, QString::fromStdString(host_.appFolder()));
    if (ending_) return;
    if (!path.isEmpty()) openLesson(path);
    activateWindow();
    box_->focus();
}

bool MainWindow::saveLesson(const QString& path) {
    const std::string text = session_->lines().lessonText();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const os::FileError why = os::writeFileAtomically(path.toStdString(), {bytes, text.size()});
    if (why == os::FileError::None) return true;
    showMessage(this, qtText(texts::lessonNotSaved(writeFailureText(why))));
    return false;
}

bool MainWindow::openLesson(const QString& path) {
    if (!startupDone_) return false;
    // Read whole before anything is typed: a lesson is a few lines, and a
    // file that cannot be read then changes nothing.
    constexpr std::size_t kMostBytes = 16u << 20;
    os::FileBytes file = os::readRegularFile(path.toStdString(), kMostBytes);
    const std::string shown = QFileInfo(path).fileName().toStdString();
    if (file.error != os::FileError::None) {
        showMessage(this, qtText(scriptProblemText(shown, file.error)));
        return false;
    }
    std::size_t at = 0;
    ScriptLines lines(
        [&file, &at](char* to, std::size_t room, os::FileError&) -> std::ptrdiff_t {
            const std::size_t n = std::min(room, file.bytes.size() - at);
            std::copy_n(file.bytes.data() + at, n, to);
            at += n;
            return std::ptrdiff_t(n);
        },
        shown);
    if (!session_->busy() && !session_->box().text.empty()) session_->setBox(BoxState{});
    box_->setPlaceholderText(QString());
    QTextStream err(stderr);
    while (std::optional<DecodedLine> line = lines.next()) {
        for (const std::string& w : line->warnings) err << "pintaluz: " << qtText(w) << "\n";
        session_->typeLine(line->keys);
    }
    return true;
}

void MainWindow::toggleLessonLines() {
    lessonLines_->showLines(session_->lines().history(), session_->lines().historyHints());
    lessonLines_->toggle();
}

void MainWindow::nextChild() {
    if (!startupDone_ || !mayLeave()) return;
    // Nothing is typed until the next child has given a name.
    startupDone_ = false;
    session_->restart();
    view_->setTurtle(session_->engine().turtle());
    help_->setState(session_->engine().state);
    hintTimer_.stop();
    view_->setHint(QString());
    session_->start();
    session_->requestFrame();
    showNotes();
    lessonLines_->showLines({}, {});
    box_->setPlaceholderText(qtText(texts::kBoxPlaceholder));
    box_->showBox(session_->box());
    askName(std::nullopt);
}

void MainWindow::askPrint() {
    if (!startupDone_ || ending_) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog d(&printer, this);
    d.setObjectName(QStringLiteral("dlgImprimir"));
    const bool chosen = d.exec() == QDialog::Accepted;
    if (ending_) return;
    if (chosen) printDrawing(printer);
    activateWindow();
    box_->focus();
}

void MainWindow::printDrawing(QPrinter& printer) {
    // The design's canvas, as SALVAR writes it: no arrow, no notes.
    const QImage drawing = imageView(host_.pixelCanvas().image())
                               .copy(0, 0, design::kCanvasWidth, design::kCanvasHeight);
    const QDate today = QDate::currentDate();
    const QString footer = qtText(texts::printFooter(fromCp1252(session_->engine().state.userName).toStdString(),
                                                     today.day(), today.month(), today.year()));
    QPainter p;
    if (!p.begin(&printer)) return;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    p.setFont(font);
    const QRect page = p.viewport();
    const int line = p.fontMetrics().height();
    const double scale = std::min(double(page.width()) / drawing.width(),
                                  double(page.height() - 2 * line) / drawing.height());
    const QRectF at(page.left() + (page.width() - drawing.width() * scale) / 2, page.top(), drawing.width() * scale,
                    drawing.height() * scale);
    // Each canvas pixel a sharp block, as on the screen, and no JPEG's
    // smudges round the lines.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::LosslessImageRendering, true);
    p.drawImage(at, drawing);
    p.setPen(Qt::black);
    p.drawText(QRectF(at.left(), at.bottom() + line / 2.0, at.width(), line), Qt::AlignLeft | Qt::AlignTop, footer);
    p.end();
}

void MainWindow::toggleFullScreen() {
    if (ending_) return;
    if (fullScreen_) {
        fullScreen_ = false;
        showNormal();
        if (normalGeometry_.isValid()) setGeometry(normalGeometry_);
        layOut();
        return;
    }
    normalGeometry_ = geometry();
    fullScreen_ = true;
    showFullScreen();
    layOut();
    // With no window manager to do it, the window takes its screen itself
    // (resizing drops Qt's full-screen state, hence fullScreen_).
    QTimer::singleShot(kFullScreenWaitMs, this, [this] {
        if (fullScreen_ && screen() && geometry() != screen()->geometry()) setGeometry(screen()->geometry());
    });
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) layOut();
}

void MainWindow::layOut() {
    if (!view_ || !box_ || !help_ || !stepButton_) return;
    const int w = design::kCanvasWidth, h = design::kCanvasHeight;
    const bool projected = fullScreen_ || (windowState() & Qt::WindowMaximized);
    int k = 0;
    QPoint at;
    QFont font = commandFont();
    int boxHeight = design::kCommandBox.height;
    if (projected) {
        // The origin stays where the window's own size put it.
        host_.holdMetrics(centredFor_);
        // The largest whole factor at which the canvas and, under it, the
        // box (its letters as much larger) fit the window.
        const QSize room = view_->size();
        for (k = std::max(1, room.width() / w); ; --k) {
            font.setPointSizeF(design::kCommandFontPoints * k);
            boxHeight = QFontMetrics(font).height() + 8;
            if (k == 1 || h * k + boxHeight <= room.height()) break;
        }
        at = QPoint(std::max(0, (room.width() - w * k) / 2), std::max(0, (room.height() - h * k - boxHeight) / 2));
        box_->setGeometry(at.x(), at.y() + h * k, w * k, boxHeight);
    } else {
        host_.holdMetrics(std::nullopt);
        box_->setGeometry(toQRect(design::kCommandBox));
    }
    view_->project(k, at);
    box_->setFont(font);
    const QRect canvas = view_->canvasRect();
    help_->move(canvas.right() + 1 - (w - design::kHelpObject.x), canvas.top() + design::kHelpObject.y);
    stepButton_->adjustSize();
    const int foot = projected ? canvas.bottom() + 1 : design::kCommandBox.y;
    stepButton_->move(canvas.right() + 1 - stepButton_->width() - 6, foot - stepButton_->height() - 6);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A window manager keeps a window from shrinking below its minimum;
    // without one, the window itself grows back.
    const QSize least = minimumSize();
    if (event->size().width() < least.width() || event->size().height() < least.height())
        QTimer::singleShot(0, this, [this] { resize(size().expandedTo(minimumSize())); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (ending_) {
        event->accept();
        return;
    }
    // Asked now, the answer decides; the window goes only through quit().
    event->ignore();
    leave();
}

}  // namespace pintaluz
