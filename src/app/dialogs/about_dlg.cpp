/*
 * Lays out the application icon, the name and version text and an OK button in one row; OK accepts
 * the dialog.
 */
#include "about_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "../tool_icons.h"
#include "../translation.h"

namespace orv::app {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Tr("关于TARN"));
    auto* icon = new QLabel;
    icon->setPixmap(ApplicationIcon().pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("TARN，B4.3"));
    auto* ok = new QPushButton(Tr("确定"));
    // As the default button, OK also takes Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    // The text takes the spare width, and OK stays at the top of the row.
    row->addWidget(text, 1);
    row->addWidget(ok, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
}

}  // namespace orv::app
