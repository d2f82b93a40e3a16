/*
 * Tests the station quality checks: CheckStation compares a record's GT, its Mag Field and its DIP
 * with QcSettings and reports one verdict for each. QualityTable writes one CSV line per station
 * with the values and the verdicts as 1 or 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "orv/well/quality.h"
#include "orv/well/well_tables.h"

namespace orv::well {
namespace {

// Sets the three fields the checks compare; the other fields keep their defaults.
SurveyRecord Reading(float gt, float mt, float dip)
{
    SurveyRecord r;
    r.gt = gt;
    r.mt = mt;
    r.dip = dip;
    return r;
}

QcSettings References(double field, double dip)
{
    QcSettings s;
    s.referenceField = field;
    s.referenceDip = dip;
    return s;
}

// GT passes within 0.003 of 1, both ends included; NaN fails.
TEST(Quality, GravityAtBothSidesOfItsTolerance)
{
    const struct {
        float gt;
        bool ok;
    } cases[] = {{1.0f, true},    {1.0029f, true}, {1.003f, true},   {1.0031f, false},
                 {0.9971f, true}, {0.997f, true},  {0.9969f, false}, {NAN, false}};
    for (const auto& c : cases) EXPECT_EQ(CheckStation(Reading(c.gt, 1, 0), QcSettings{}).gravityOk, c.ok) << c.gt;
}

TEST(Quality, FieldUsesTheListsSinglePrecisionMagField)
{
    const float mt = 0.95f;
    const float field = MagFieldOf(Reading(1, mt, 0));
    // Mag Field is MT times 52326 formed in float, the same value the list shows.
    EXPECT_EQ(field, mt * 52326.0f);
    EXPECT_NE(double(field), double(mt) * 52326.0);  // not formed in double
    const struct {
        double reference;
        bool ok;
    } cases[] = {{field, true}, {field + 300, true}, {field - 300, true}, {field + 300.5, false}, {field - 301, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckStation(Reading(1, mt, 0), References(c.reference, 0)).fieldOk, c.ok) << c.reference;
}

TEST(Quality, DipComparedOnTheCircle)
{
    const struct {
        float dip;
        double reference;
        bool ok;
    } cases[] = {
        {314.84f, -45.16, true}, {314.84f, 314.84, true}, {314.59f, -45.16, true}, {314.58f, -45.16, false},
        {0.1f, 359.9, true},     {359.9f, 0.15, true},    {359.9f, 0.2, false},    {0.0f, 0.25, true},
        {0.0f, 0.26, false},     {179.9f, -179.9, true},  {179.9f, -179.5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckStation(Reading(1, 1, c.dip), References(52326, c.reference)).dipOk, c.ok)
            << c.dip << " vs " << c.reference;
    EXPECT_NEAR(AngleBetween(359, 1), 2, 1e-12);
    // -720.5 is the same direction as 359.5, which is 1 away from 0.5.
    EXPECT_NEAR(AngleBetween(-720.5, 0.5), 1, 1e-12);
}

TEST(Quality, ChecksWithoutReferencesAreNotMade)
{
    // Default settings carry no reference, so the field and dip checks are skipped: their flags
    // stay false, yet passes() holds.
    const StationQc qc = CheckStation(Reading(1, 0.1f, 10), QcSettings{});
    EXPECT_FALSE(qc.fieldOk);
    EXPECT_FALSE(qc.dipOk);
    EXPECT_TRUE(qc.passes());
    // With references given, an MT of 0.1 gives a field of about 5233, far from 52326, so the
    // station fails.
    EXPECT_FALSE(CheckStation(Reading(1, 0.1f, 10), References(52326, 10)).passes());
}

TEST(Quality, TableMarksEachCheck)
{
    std::vector<SurveyRecord> records{Reading(1, 1, 60), Reading(1.01f, 1, 60.5f)};
    records[0].md = 10;
    records[1].md = 20;
    const std::vector<Station> stations{{0, 10, 0, 0}, {1, 20, 0, 0}};
    // Values are printed to four decimals and lines end in CRLF; the second reading's GT of 1.01
    // and its DIP 0.5 from the reference both fail.
    EXPECT_EQ(QualityTable(stations, records, References(52326, 60)), "MD,GT,MagField,DIP,GT_OK,FIELD_OK,DIP_OK\r\n"
                                                                      "10.0000,1.0000,52326.0000,60.0000,1,1,1\r\n"
                                                                      "20.0000,1.0100,52326.0000,60.5000,0,1,0\r\n");
}

}  // namespace
}  // namespace orv::well
