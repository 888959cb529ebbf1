// Loaded into the reader with LD_PRELOAD by the package's check. It reads the
// main dialog as an accessibility client would: once the Device Status field
// holds a text, it prints that text and whether Start is enabled, and ends the
// program. A message box shown instead is printed, and ends it with status 1.
// With DIALOG_PROBE_RECORD_SECONDS=N it records instead of ending the program, as
// a user would: Start, REC, and N seconds later END and Exit, which end it.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::chrono::milliseconds kPollPeriod{50};
// Between two clicks, as a user's hand would leave.
constexpr std::chrono::milliseconds kBetweenClicks{500};

QAccessibleInterface* Find(QAccessibleInterface* node, QAccessible::Role role,
                           const QString& name) {
    if (node == nullptr) {
        return nullptr;
    }
    if (node->role() == role && node->text(QAccessible::Name) == name) {
        return node;
    }
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* found = Find(node->child(i), role, name)) {
            return found;
        }
    }
    return nullptr;
}

void Report(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// At once: a box runs a loop of its own, which the program's end would wait for,
// and the program's status is its own.
[[noreturn]] void Fail(const QString& line) {
    Report(line);
    std::_Exit(1);
}

QAccessibleInterface* Application() {
    return QAccessible::queryAccessibleInterface(qApp);
}

// Presses the button as a screen reader's user would.
void Press(const char* name) {
    QAccessibleInterface* button =
        Find(Application(), QAccessible::PushButton, QString::fromLatin1(name));
    if (button == nullptr || button->actionInterface() == nullptr) {
        Fail(QStringLiteral("No button ") + name);
    }
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Start and REC now, END and Exit after the given seconds.
void Record(int seconds) {
    Press("Start");
    QTimer::singleShot(kBetweenClicks, [] { Press("REC"); });
    QTimer::singleShot(kBetweenClicks + std::chrono::seconds(seconds), [] {
        Press("END");
        QTimer::singleShot(kBetweenClicks, [] { Press("Exit"); });
    });
}

struct Probe {
    // 0: report and end the program.
    int recordSeconds = 0;
    bool recording = false;
};

// Polled, as the dialog's initialisation runs before any event reaches us; while
// it records, for boxes alone.
void Poll(QTimer& timer, Probe& probe) {
    if (const auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Fail("Message box: " + box->text());
    }
    if (probe.recording) {
        return;
    }
    QAccessibleInterface* application = Application();
    const QAccessibleInterface* status =
        Find(application, QAccessible::EditableText, QStringLiteral("Device Status"));
    if (status == nullptr || status->text(QAccessible::Value).isEmpty()) {
        return;
    }
    const QAccessibleInterface* start =
        Find(application, QAccessible::PushButton, QStringLiteral("Start"));
    Report("Device Status: " + status->text(QAccessible::Value));
    Report(QStringLiteral("Start: ") +
           (start != nullptr && !start->state().disabled ? "enabled" : "disabled"));
    if (probe.recordSeconds > 0) {
        probe.recording = true;
        Record(probe.recordSeconds);
        return;
    }
    timer.stop();
    QCoreApplication::exit(0);
}

void StartProbe() {
    const char* recordSeconds = std::getenv("DIALOG_PROBE_RECORD_SECONDS");
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(
        timer, &QTimer::timeout,
        [timer, probe = Probe{recordSeconds != nullptr ? std::atoi(recordSeconds) : 0}]() mutable {
            Poll(*timer, probe);
        });
    timer->start(kPollPeriod);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
