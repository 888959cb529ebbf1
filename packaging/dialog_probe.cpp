// Loaded into the reader with LD_PRELOAD by the package's check. It uses the
// main dialog as a user would, through the accessibility interface: every
// message box is printed and answered with OK; once the Device Status field holds
// a text, it prints that text and whether Start is enabled, then presses Start
// and REC (whether enabled or not, as a user may), and after a few readings'
// time (DIALOG_PROBE_RECORD_SECONDS, 3 unless set) END and Exit, which ends the
// program.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::chrono::milliseconds kPollPeriod{50};
// A press is a click shown on the screen, which takes a tenth of a second: the
// next one waits until it has taken effect.
constexpr std::chrono::milliseconds kPressTime{500};
// Time for at least two of the once-a-second readings.
constexpr int kRecordingSeconds = 3;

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

QAccessibleInterface* Button(const QString& name) {
    return Find(QAccessible::queryAccessibleInterface(qApp), QAccessible::PushButton, name);
}

void Press(const QString& name) {
    if (QAccessibleInterface* button = Button(name); button != nullptr) {
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
}

void Report(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Answers a box that is open; true when there was one.
bool AnswerBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
        return false;
    }
    Report("Message box: " + box->text());
    box->button(QMessageBox::Ok)->click();
    return true;
}

// Polled, as the dialog's initialisation runs, and shows its boxes, before any
// event reaches us. Returns whether the dialog has been read.
bool ReadDialog() {
    if (AnswerBox()) {
        return false;
    }
    const QAccessibleInterface* status =
        Find(QAccessible::queryAccessibleInterface(qApp), QAccessible::EditableText,
             QStringLiteral("Device Status"));
    if (status == nullptr || status->text(QAccessible::Value).isEmpty()) {
        return false;
    }
    const QAccessibleInterface* start = Button(QStringLiteral("Start"));
    Report("Device Status: " + status->text(QAccessible::Value));
    Report(QStringLiteral("Start: ") +
           (start != nullptr && !start->state().disabled ? "enabled" : "disabled"));
    return true;
}

int RecordingSeconds() {
    const char* seconds = std::getenv("DIALOG_PROBE_RECORD_SECONDS");
    return seconds != nullptr ? std::atoi(seconds) : kRecordingSeconds;
}

void StartProbe() {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer, read = false]() mutable {
        // Once the dialog is read, only the boxes its buttons bring are answered.
        if (read) {
            AnswerBox();
            return;
        }
        read = ReadDialog();
        if (!read) {
            return;
        }
        const auto recording = std::chrono::seconds(RecordingSeconds());
        Press(QStringLiteral("Start"));
        QTimer::singleShot(kPressTime, [] { Press(QStringLiteral("REC")); });
        QTimer::singleShot(kPressTime + recording, [] { Press(QStringLiteral("END")); });
        QTimer::singleShot(2 * kPressTime + recording, [] { Press(QStringLiteral("Exit")); });
    });
    timer->start(kPollPeriod);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
