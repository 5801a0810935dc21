// What the conversion of queued jobs needs of whoever started it, the window or the terminal of an
// unattended run: its questions, notices and progress, and the steps of one job that both share.
#pragma once

#include "app/command_line.h"
#include "app/conversion_job.h"
#include "html/conversion_driver.h"

#include <functional>
#include <optional>
#include <string>

namespace quillon {

// How the program was started: the flags of -q, -m and -r, and whether anyone can see a window.
struct RunMode {
    bool exitAfterConverting = false; // -q
    bool noWindow = false;            // -m: the window stays hidden and the driver's messages go to stderr
    bool overwrite = false;           // -r
    bool headless = false;            // no display: questions are answered alone and printed
};

// The run mode the options give, for a program that can or cannot show a window.
RunMode RunModeOf(const CommandLineValues& values, bool headless);

// Exit codes of the program.
inline constexpr int kExitConverted = 0; // every job was converted (or the user ended the program)
inline constexpr int kExitUsage = 1;     // bad options or -h: the usage text was shown
inline constexpr int kExitFailed = 2;    // at least one job was not converted

inline constexpr const char* kFinishedText = "Konvertierung beendet!";

class JobFrontEnd : public ConversionProgress {
  public:
    enum Answer { Yes, No, Cancel };

    // Whether an existing output may be replaced; No asks for another name.
    virtual Answer AskOverwrite(const std::string& outputPath) = 0;
    // A new name for the output; nullopt when the user gives none.
    virtual std::optional<std::string> AskSaveName(const std::string& pdfPath) = 0;
    virtual void ShowNotice(const std::string& text) = 0;
    virtual void OpenOutput(const std::string& indexPath) = 0;
    // The conversion of one job.
    virtual ConversionResult ConvertFile(const std::string& pdfPath, const std::string& outputPath) = 0;

  protected:
    ~JobFrontEnd() = default;
};

// "<path> besteht bereits. Soll sie überschrieben werden? ..."
std::string OverwriteQuestion(const std::string& outputPath);
// The question as a run without display prints it, with the answer it takes: the existing output
// is kept and the job skipped.
std::string OverwriteSkippedLine(const std::string& outputPath);

struct JobOutcome {
    JobFrontEnd::Answer answer = JobFrontEnd::Yes;
    bool success = true;    // the driver handled the file (false when skipped or the range was refused)
    bool converted = false; // every page was written
    std::string outputPath; // where the site went, after a new name was chosen
};

// One job: the question before an existing output is replaced (unless overwrite), another name
// when the answer is No (renamed is told it), then the conversion.
JobOutcome RunJob(JobFrontEnd& frontEnd, const ConversionJob& job, bool overwrite,
                  const std::function<void(const std::string&)>& renamed);

// After the last job of the queue, when the program does not end at once: the end notice (unless
// the last job was answered with Cancel) and, when wanted, the converted site in the browser.
void AfterLastJob(JobFrontEnd& frontEnd, const JobOutcome& last);

} // namespace quillon
