#pragma once

#include <QIODevice>
#include <functional>

// Called while a target takes nothing for now, such as a FIFO that no one reads
// yet or whose reader is behind, after a moment of waiting; false gives up.
using WaitForTarget = std::function<bool()>;

// The system's reason for the last call that failed, as errno tells it.
QString SystemReason();

// Writes every byte to an open file descriptor, or fails with the system's
// reason, by the file's bytes rather than by a Qt name of it. Without wait it
// blocks as the descriptor does; with wait, a descriptor that is not ready
// (opened O_NONBLOCK) is tried again after each wait, until that gives up.
class DescriptorWriter : public QIODevice {
    Q_OBJECT

public:
    enum class Ownership { Close, Keep };

    DescriptorWriter(int descriptor, Ownership ownership, WaitForTarget wait = {});
    ~DescriptorWriter() override;

    bool isSequential() const override { return true; }
    // Whether the writing stopped because wait gave up.
    bool Cancelled() const { return m_cancelled; }
    // Its bytes on the disk and the descriptor closed: false, with the reason
    // in errorString, when either fails, as a full disk or quota can at last.
    bool SyncAndClose();

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Keeps the system's reason for the last call that failed.
    void Fail();

    int m_descriptor;
    Ownership m_ownership;
    WaitForTarget m_wait;
    bool m_cancelled = false;
};
