// The main of a folder's test program: `<program> <TestClass> [QtTest options]` runs one class;
// without a class name it lists them.
#include "test_main.h"

#include "core/modules.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QMap>
#include <QTest>

#include <cstdio>

namespace testing {
namespace {
QMap<QByteArray, TestFactory> &classes() {
    static QMap<QByteArray, TestFactory> registered;
    return registered;
}
} // namespace

bool registerTestClass(const char *name, TestFactory factory) {
    classes().insert(name, std::move(factory));
    return true;
}
} // namespace testing

int main(int argc, char *argv[]) {
    // Each test program keeps its files (the standard folders of QStandardPaths' test mode live under
    // the home folder) in a home of its own, so that programs run side by side never clear or read
    // one another's cache, picked copies or stores.
    QTemporaryDir home(QDir::currentPath() + QStringLiteral("/test-home-XXXXXX"));
    if (home.isValid())
        qputenv("HOME", QFile::encodeName(home.path()));
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    // The program reads its modules beside app.so; the tests link the code themselves.
    modules::setFolder(QStringLiteral(QUORVANE_DATA_DIR));
    const auto &classes = testing::classes();
    if (argc < 2 || !classes.contains(argv[1])) {
        std::fprintf(stderr, "usage: %s <test class> [QtTest options]; classes:\n", argv[0]);
        for (auto it = classes.cbegin(); it != classes.cend(); ++it)
            std::fprintf(stderr, "  %s\n", it.key().constData());
        return 2;
    }
    const std::unique_ptr<QObject> test = classes.value(argv[1])();
    // QtTest reads its own options from the rest of the command line.
    QStringList arguments{QString::fromLocal8Bit(argv[0])};
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return QTest::qExec(test.get(), arguments);
}
