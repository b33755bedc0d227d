/*
 * Checks the chart labels of StringTools: the text for a value, the unit, and the date at each
 * step size. Value cases run from a table and print their value on failure. Dates are checked at
 * one moment near a year's end and one in mid-year.
 */
#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "data/Exercise.h"
#include "text/StringTools.h"

namespace {

using Step = StringTools::ChartDateStep;

TEST(StringToolsChart, ValueLabelsInTheMeasuresUnits) {
    struct Case {
        ProgressMeasure measure;
        double value;
        const char* text;
    };
    // 3599.4 and 3599.6 lie on either side of a rounding step: 3599 seconds is 59:59, while 3600
    // switches to the hour form. 5400 is 3600 + 1800, so 1h30m, and a full day stays in hours.
    const Case cases[] = {
        {ProgressMeasure::Time, 0, "0:00"},        {ProgressMeasure::Time, 90, "1:30"},
        {ProgressMeasure::Time, 3599.4, "59:59"},  {ProgressMeasure::Time, 3599.6, "1h"},
        {ProgressMeasure::Time, 5400, "1h30m"},    {ProgressMeasure::Time, 86400, "24h"},
        {ProgressMeasure::Repetitions, 20, "20"},  {ProgressMeasure::Repetitions, -5, "-5"},
        {ProgressMeasure::Amount, 12500, "12500"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringTools::GetChartValueLabel(c.measure, c.value), c.text) << c.value;

    Exercise lifted;
    lifted.amountSuffix = "kg";
    EXPECT_EQ(StringTools::GetChartUnit(ProgressMeasure::Amount, lifted), "reps × kg");
    // With no suffix the unit falls back to the word "amount".
    lifted.amountSuffix.clear();
    EXPECT_EQ(StringTools::GetChartUnit(ProgressMeasure::Amount, lifted), "reps × amount");
    EXPECT_EQ(StringTools::GetChartUnit(ProgressMeasure::Repetitions, lifted), "reps");
    EXPECT_EQ(StringTools::GetChartUnit(ProgressMeasure::Time, lifted), "time");
}

// Dates are the local calendar's: just after midnight in Berlin is still the day before in UTC.
TEST(StringToolsChart, DateLabelsAsPreciseAsTheirSteps) {
    // The zone's rules are spelled out: one hour ahead of UTC, two from the last Sunday of March
    // to the last of October.
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // 23:30 UTC on 31 December 2026 is 00:30 on 1 January 2027 here.
    const DateTime newYear = DateTime::FromUtcTicks(CivilTime::TicksFromFields({2026, 12, 31, 23, 30, 0, 0}));
    EXPECT_EQ(StringTools::GetChartDateLabel(newYear, Step::Day), "1 Jan");
    // January shows the year at the month step, where June below shows its name.
    EXPECT_EQ(StringTools::GetChartDateLabel(newYear, Step::Month), "2027");
    EXPECT_EQ(StringTools::GetChartDateLabel(newYear, Step::Year), "2027");
    const DateTime june = DateTime::FromUtcTicks(CivilTime::TicksFromFields({2026, 6, 15, 12, 0, 0, 0}));
    EXPECT_EQ(StringTools::GetChartDateLabel(june, Step::Day), "15 Jun");
    EXPECT_EQ(StringTools::GetChartDateLabel(june, Step::Month), "Jun");
}

} // namespace
