#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <optional>

// Asks for the date a recording started on, offering one; an offer assumed from
// the file's last change says so until the user confirms it.
class DateDialog : public QDialog {
    Q_OBJECT

public:
    DateDialog(QWidget* parent, const QString& recording, QDate offered, bool assumed);

    QDate Date() const;

    static std::optional<QDate> Ask(QWidget* parent, const QString& recording, QDate offered,
                                    bool assumed);

private:
    class QDateEdit* m_date = nullptr;
};
