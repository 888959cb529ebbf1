// Loaded into the reader with LD_PRELOAD by the package's check. It reads the
// main dialog as an accessibility client would: once the Device Status field
// holds a text, it prints that text and whether Start is enabled, and ends the
// program. A message box shown instead is printed, and ends it with status 1.

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace {

constexpr std::chrono::milliseconds kPollPeriod{50};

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

// Polled, as the dialog's initialisation runs before any event reaches us.
void Poll(QTimer& timer) {
    if (const auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        timer.stop();
        Report("Message box: " + box->text());
        QCoreApplication::exit(1);
        return;
    }
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    const QAccessibleInterface* status =
        Find(application, QAccessible::EditableText, QStringLiteral("Device Status"));
    if (status == nullptr || status->text(QAccessible::Value).isEmpty()) {
        return;
    }
    timer.stop();
    const QAccessibleInterface* start =
        Find(application, QAccessible::PushButton, QStringLiteral("Start"));
    Report("Device Status: " + status->text(QAccessible::Value));
    Report(QStringLiteral("Start: ") +
           (start != nullptr && !start->state().disabled ? "enabled" : "disabled"));
    QCoreApplication::exit(0);
}

void StartProbe() {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer] { Poll(*timer); });
    timer->start(kPollPeriod);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
