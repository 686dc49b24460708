// CKelvoBaseClass::GenerateSkyCalcWeatherFile: the generator's inputs from
// the building database, the weather file (tesmar/sky_weather.h), and the
// prototype building's run on it through the launcher program.
#include <filesystem>
#include <fstream>
#include <mutex>

#include "launcher_jobs.h"
#include "orlimo/orlimo.h"
#include "tesmar/sky_weather.h"
#include "tesmar/tesmar.h"

namespace fs = std::filesystem;

namespace {

// Created on first use, so it is ready even for a call made during the start-up of other static
// objects.
std::mutex& LauncherMutex() {
    static std::mutex m;
    return m;
}
// Touch this only with LauncherMutex held, as both callers do.
std::string& LauncherSetting() {
    static std::string s;
    return s;
}

// GenerateSkyCalcWeatherFile picks these by position: latitude, longitude, then the file to write.
const char* const kGeneratorItems[] = {"MainWiz:SWG_Latitude", "MainWiz:SWG_Longitude", "MainWiz:SWG_GenWeatherFile"};

// An empty folder stays empty, so that paths built on it remain relative instead of starting at
// the root.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

}  // namespace

void CKelvoBaseClass::SetLauncherProgram(const std::string& path) {
    std::lock_guard<std::mutex> lock(LauncherMutex());
    LauncherSetting() = path;
}

// The configured path wins; otherwise the launcher is taken from the folder of the running
// program. If that link cannot be read, the bare name is left for whoever starts it to resolve.
std::string CKelvoBaseClass::LauncherProgram() {
    {
        std::lock_guard<std::mutex> lock(LauncherMutex());
        if (!LauncherSetting().empty()) return LauncherSetting();
    }
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("runnagate") : (self.parent_path() / "runnagate").string();
}

// Collects the missing names before answering, so with neither type known the error reads
// "Project, MainWiz" and the result is 0.
int CKelvoBaseClass::InitializeWizardZoningStructs(std::string& error) {
    // The component types every wizard-data procedure of the engine support
    // works on; each procedure names the properties it misses itself.
    error.clear();
    for (const char* name : {"Project", "MainWiz"}) {
        if (ZIV_GetDBComponentID(name) > 0) continue;
        if (!error.empty()) error += ", ";
        error += name;
    }
    return error.empty() ? 1 : 0;
}

// Reads the three inputs, writes the weather file, then runs a copy of the prototype on it. A
// failure in one stage ends the call before the next, and 1 is returned only when errors is still
// 0.
int CKelvoBaseClass::GenerateSkyCalcWeatherFile(const std::string& prototypeFile, const std::string& sourceWeatherFile,
                                                const std::string& processingFolder, const std::string& programText,
                                                int debugFlag, int& errors) {
    errors = 0;
    m_lastGenerationError.clear();
    const std::string folder = WithSlash(processingFolder);
    const std::string logPath = folder + "SkyCalc Weather Generation.log";
    std::ofstream log(logPath, std::ios::trunc);
    log << programText << "\n";
    // The log receives each failure, while m_lastGenerationError keeps just the latest. The flush
    // puts the text on disk at once.
    auto fail = [&](const std::string& text) {
        ++errors;
        m_lastGenerationError = text;
        log << "Error: " << text << "\n";
        log.flush();
    };
    float latitude = 0, longitude = 0;
    std::string target;
    const long latId = ZIV_GetDatabaseID(kGeneratorItems[0]), lonId = ZIV_GetDatabaseID(kGeneratorItems[1]);
    const long targetId = ZIV_GetDatabaseID(kGeneratorItems[2]);
    // These three checks do not return early, so one call logs each input that is missing and
    // errors can reach 3.
    if (latId <= 0 || !ZIV_SetDataFloat(latId, &latitude, 0, 0, 0)) fail("the generator's latitude (MainWiz:SWG_Latitude) cannot be read");
    if (lonId <= 0 || !ZIV_SetDataFloat(lonId, &longitude, 0, 0, 0)) fail("the generator's longitude (MainWiz:SWG_Longitude) cannot be read");
    if (targetId <= 0 || !ZIV_SetDataString(targetId, target, 1, 0, -1, 0) || target.empty())
        fail("the file to generate (MainWiz:SWG_GenWeatherFile) is not named");
    if (errors > 0) return 0;
    try {
        // Failures arrive here as exceptions; the catch below turns them into an entry in the log
        // and a return of 0.
        const tesmar::sky::GeneratedWeather g = tesmar::sky::GenerateSkyWeather(sourceWeatherFile, target, latitude, longitude);
        log << "Written: " << target << " (latitude " << latitude << ", longitude " << longitude << " west, time zone "
            << g.timeZone << ")\n";
        if (debugFlag > 0)
            for (int b = 0; b < 24; ++b)
                log << "Block " << b + 1 << ": clearness " << g.clearness[static_cast<std::size_t>(b)]
                    << ", ground temperature " << g.groundTemperature[static_cast<std::size_t>(b)] << " R\n";
    } catch (const std::exception& e) {
        fail(e.what());
        return 0;
    }
    // The prototype building on the new file.
    std::error_code ec;
    const std::string input = folder + "SkyCalc Proto.inp";
    // Overwriting lets the same folder be used again. The prototype itself is not touched, as the
    // launcher gets the copy.
    if (!fs::copy_file(prototypeFile, input, fs::copy_options::overwrite_existing, ec)) {
        fail(prototypeFile + ": cannot be copied to " + input + (ec ? ": " + ec.message() : std::string()));
        return 0;
    }
    std::vector<std::string> args = {LauncherProgram(), "--quiet", "--no-progress"};
    if (!m_kelvoPath.empty()) {
        args.push_back("--engine-dir");
        args.push_back(m_kelvoPath);
    }
    args.push_back(input);
    // The weather argument is the file just generated, not the source, so the run sees the
    // computed sky values.
    args.push_back(target);
    std::vector<tesmar::jobs::Job> run(1);
    run[0].args = args;
    run[0].logPath = folder + "SkyCalc Proto Run.log";
    // Result and reason are filled into run[0], so they are read only after this call.
    tesmar::jobs::RunJobs(run, 1);
    const int rc = run[0].result;
    const std::string why = run[0].why;
    // The job's own reason is preferred; without one, the message gives the launcher's result and
    // points to the run log.
    if (rc != 0)
        fail(why.empty() ? "the prototype run on " + target + " did not finish (launcher result " + std::to_string(rc) +
                               "; see " + folder + "SkyCalc Proto Run.log)"
                         : why);
    else
        log << "Prototype run finished: " << input << "\n";
    return errors == 0 ? 1 : 0;
}
