// The shell's tests run inside one QApplication, on the offscreen platform
// unless told otherwise.
#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The offscreen platform cannot pass a window's minimum size on to a window
// manager, and says so for every window: nothing a test could act on.
QtMessageHandler qtDefault = nullptr;

void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message == QLatin1String("This plugin does not support propagateSizeHints()")) return;
    qtDefault(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qtDefault = qInstallMessageHandler(quietOffscreen);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
