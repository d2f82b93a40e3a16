/*
 * Takes a latitude, longitude, height and date, and on "Compute" parses them, turns the date into
 * a decimal year and the height into kilometres, and asks the magnetic model for the field. A
 * success stores the result and its place and enables "Use"; any edit of an input then calls
 * forgetResult, which drops the result and disables "Use" again. accept closes only while a result
 * is held, so "Use" always hands over values that match the fields.
 */
#include "geomag_dlg.h"

#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "orv/geomag/geomag_input.h"
#include "orv/geomag/wmm2025.h"
#include "orv/qt/utf8_text.h"

namespace orv::app {
namespace {

std::optional<double> FieldNumber(const QLineEdit* edit)
{
    // Surrounding spaces are trimmed first; an empty optional means the text is not a number.
    return orv::ParseExactNumber(edit->text().trimmed().toStdString());
}

// Two decimals and the degree sign; a value that rounds to zero shows no minus sign.
QString AngleText(double degrees)
{
    // Rounds to hundredths: 12.345 becomes 12.35. -0.004 rounds to -0.0, which equals zero, so 0.0
    // is printed and the text reads 0.00° rather than -0.00°.
    const double shown = std::round(degrees * 100) / 100;
    return QString::number(shown == 0 ? 0.0 : shown, 'f', 2) + u'°';
}

}  // namespace

CGeomagDlg::CGeomagDlg(QWidget* parent)
    : QDialog(parent),
      m_latitude(new QLineEdit),
      m_longitude(new QLineEdit),
      m_height(new QLineEdit(QStringLiteral("0"))),
      m_date(new QDateEdit(QDate::currentDate())),
      m_compute(new QPushButton(QStringLiteral("Compute"))),
      m_use(new QPushButton(QStringLiteral("Use"))),
      m_resultText(new QLabel)
{
    setWindowTitle(QStringLiteral("Geomagnetic Reference"));
    m_latitude->setPlaceholderText(QStringLiteral("-90 .. 90, north positive"));
    m_longitude->setPlaceholderText(QStringLiteral("-180 .. 360, east positive"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    m_resultText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_resultText->setMinimumWidth(320);
    m_resultText->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Latitude (deg)"), m_latitude);
    form->addRow(QStringLiteral("Longitude (deg)"), m_longitude);
    form->addRow(QStringLiteral("Height above ellipsoid (m)"), m_height);
    form->addRow(QStringLiteral("Date"), m_date);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(m_compute, QDialogButtonBox::ActionRole);
    buttons->addButton(m_use, QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    // Enter computes instead of closing with "Use".
    m_compute->setDefault(true);
    m_use->setAutoDefault(false);
    // Stays disabled until a compute succeeds.
    m_use->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_resultText);
    layout->addWidget(new QLabel(QStringLiteral("World Magnetic Model 2025 (NOAA), valid 2025-01-01 to 2030-01-01")));
    layout->addWidget(buttons);

    connect(m_compute, &QPushButton::clicked, this, &CGeomagDlg::compute);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Every input edit drops a result that would no longer match the fields.
    for (QLineEdit* edit : {m_latitude, m_longitude, m_height})
        connect(edit, &QLineEdit::textChanged, this, &CGeomagDlg::forgetResult);
    connect(m_date, &QDateEdit::dateChanged, this, &CGeomagDlg::forgetResult);
}

void CGeomagDlg::forgetResult()
{
    m_result.reset();
    m_use->setEnabled(false);
    m_resultText->clear();
}

QDate CGeomagDlg::date() const
{
    return m_date->date();
}

void CGeomagDlg::setPlace(double latitude, double longitude, double heightMetres)
{
    // setText raises textChanged, which is how filling the fields forgets the result; ten
    // significant digits keep the given values.
    m_latitude->setText(QString::number(latitude, 'g', 10));
    m_longitude->setText(QString::number(longitude, 'g', 10));
    m_height->setText(QString::number(heightMetres, 'g', 10));
}

void CGeomagDlg::setDate(const QDate& date)
{
    // dateChanged fires only when the date differs, so setting the same date keeps a result.
    m_date->setDate(date);
}

void CGeomagDlg::accept()
{
    // "Use" is an AcceptRole button; without a result, the press leaves the dialog open.
    if (m_result) QDialog::accept();
}

void CGeomagDlg::compute()
{
    // Run first so a failed compute leaves no earlier result behind.
    forgetResult();
    const std::pair<QLineEdit*, const char*> fields[] = {
        {m_latitude, "Latitude"}, {m_longitude, "Longitude"}, {m_height, "Height"}};
    double values[3] = {};
    for (int i = 0; i < 3; ++i) {
        const auto value = FieldNumber(fields[i].first);
        // The first field without a number is reported and focused; later fields are not checked.
        if (!value) {
            m_resultText->setText(QStringLiteral("%1: \"%2\" is not a number.")
                                      .arg(QLatin1String(fields[i].second), fields[i].first->text()));
            fields[i].first->setFocus();
            return;
        }
        values[i] = *value;
    }
    const QDate day = m_date->date();
    const double year = orv::DecimalYear({day.year(), day.month(), day.day()});
    // The model takes the height in kilometres: 250 m becomes 0.25.
    const orv::GeodeticPoint place{values[0], values[1], values[2] / 1000.0};
    auto field = orv::Wmm2025().field(place, year);
    // A refusal shows the model's message and leaves "Use" disabled.
    if (const orv::Error* error = std::get_if<orv::Error>(&field)) {
        m_resultText->setText(QStringFromUtf8(error->message()) + u'.');
        return;
    }
    m_result = std::get<orv::MagneticField>(field);
    // The place is stored only on success, so latitude(), longitude() and heightMetres() always
    // describe the result.
    m_place = place;
    m_resultText->setText(QStringLiteral("Declination: %1 %2\nDip: %3\nTotal field: %4 nT")
                              .arg(AngleText(m_result->declination))
                              .arg(QChar(m_result->declination < 0 ? u'W' : u'E'))
                              .arg(AngleText(m_result->inclination))
                              .arg(m_result->total, 0, 'f', 1));
    m_use->setEnabled(true);
}

}  // namespace orv::app
