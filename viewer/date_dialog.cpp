#include "viewer/date_dialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

DateDialog::DateDialog(QWidget* parent, const QString& recording, QDate offered, bool assumed)
    : QDialog(parent) {
    setWindowTitle(tr("Date of recording"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("%1 started on:").arg(recording)));
    m_date = new QDateEdit(offered);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    layout->addWidget(m_date);
    if (assumed) {
        auto* note = new QLabel(tr("Assumed from the time the file was last written; the file "
                                   "holds no dates. Confirm or correct it."));
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QDate DateDialog::Date() const {
    return m_date->date();
}

std::optional<QDate> DateDialog::Ask(QWidget* parent, const QString& recording, QDate offered,
                                     bool assumed) {
    DateDialog dialog(parent, recording, offered, assumed);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Date();
}
