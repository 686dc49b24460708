// The engine support's weather export: a packed weather file as CSV.
#include "platform/msgbox.h"
#include "tesmar/tesmar.h"
#include "yieldset/hooks.h"
#include "yieldset/yieldset.h"

#include <cstdio>
#include <vector>

// Writes one row per hour of a 365-day year and returns 1, or shows a message and returns 0.
int CKelvoBaseClass::WeatherDataToCSV(const std::string&, const std::string& weatherPath,
                                      const std::string& csvPath) {
    constexpr int kHours = 8760;
    // The final rename would replace the weather file if both names were the same. The names are
    // compared as text.
    if (csvPath.empty() || csvPath == weatherPath) {
        platform::MessageBox("Weather export: no CSV file name different from the weather file " + weatherPath);
        return 0;
    }
    // Quantities 1-4: solar value B, solar value A, wet-bulb, dry-bulb.
    HourlySeriesQuery series[4] = {};
    for (int q = 0; q < 4; ++q) {
        series[q].reportKey = 5000 + q;
        series[q].variable = q + 1;
    }
    // The quantities lie one after another, 8760 values each: dry-bulb, the fourth, starts at 3 *
    // 8760.
    std::vector<float> values(4 * kHours);
    const int n = KvR_GetMultipleHourlyResult(nullptr, weatherPath.c_str(), 5, values.data(), 4 * kHours, 4,
                                              series, nullptr, nullptr);
    if (n != 4 * kHours) {
        const std::string why = yieldset::LastErrorText();
        platform::MessageBox("Weather export: the weather file could not be read: " + weatherPath +
                             (why.empty() ? std::string() : "\n" + why));
        return 0;
    }
    const std::string partial = csvPath + ".part";
    std::FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f) {
        platform::MessageBox("Weather export: cannot write " + csvPath);
        return 0;
    }
    // February has 28 days, so the rows add up to 365 * 24 = 8760 and k stays inside each series.
    static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool ok = std::fprintf(f, "Month,Day,Hour,Dry-bulb (F),Wet-bulb (F),Solar A,Solar B\r\n") > 0;
    // Runs on across days and months: the first hour of 1 February is k = 31 * 24 = 744.
    int k = 0;
    for (int m = 0; m < 12 && ok; ++m)
        for (int d = 0; d < kMonthDays[m] && ok; ++d)
            for (int h = 0; h < 24 && ok; ++h, ++k)
                ok = std::fprintf(f, "%d,%d,%d,%g,%g,%g,%g\r\n", m + 1, d + 1, h + 1, values[3 * kHours + k],
                                  values[2 * kHours + k], values[1 * kHours + k], values[k]) > 0;
    // fclose stands first so that the file is closed even after a failed write; it also reports
    // errors of data still buffered.
    ok = std::fclose(f) == 0 && ok;
    // The rename is tried only when the partial file is complete, so a failure leaves an earlier
    // CSV as it was.
    if (!ok || std::rename(partial.c_str(), csvPath.c_str()) != 0) {
        std::remove(partial.c_str());
        platform::MessageBox("Weather export: cannot write " + csvPath);
        return 0;
    }
    return 1;
}
