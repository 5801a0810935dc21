/*
 * Runs one queued job, and the end of a queue, through a JobFrontEnd, so the window and the
 * unattended run share the same order of questions, conversion and notices. RunJob asks about an
 * existing output only when overwrite is off, turns No into a request for a new name, and stops
 * before converting on Cancel. AfterLastJob then reads the JobOutcome of the last job to decide on
 * the notice and the preview.
 */
#include "app/job_front_end.h"

#include "settings/settings.h"

#include <sys/stat.h>

namespace quillon {

namespace {

// True whenever stat succeeds, whatever kind of entry the path names; any stat failure, not only a
// missing file, counts as absent.
bool pathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

RunMode RunModeOf(const CommandLineValues& values, bool headless) {
    RunMode mode;
    mode.exitAfterConverting = values.exitAfterConverting;
    mode.noWindow = values.noWindow;
    mode.overwrite = values.overwrite;
    mode.headless = headless;
    return mode;
}

std::string OverwriteQuestion(const std::string& outputPath) {
    return outputPath + " besteht bereits. Soll sie überschrieben werden? Klicken Sie auf Abbruch, um  den "
                        "Vorgang abzubrechen.";
}

std::string OverwriteSkippedLine(const std::string& outputPath) {
    return OverwriteQuestion(outputPath) +
           " -> Abbruch: die Datei wird übersprungen (mit -r wird überschrieben).";
}

JobOutcome RunJob(JobFrontEnd& frontEnd, const ConversionJob& job, bool overwrite,
                  const std::function<void(const std::string&)>& renamed) {
    JobOutcome outcome;
    outcome.outputPath = job.htmlPath;
    // With overwrite set, or an output that is not there yet, answer stays Yes and the job goes
    // straight to the conversion.
    if (pathExists(outcome.outputPath) && !overwrite)
        outcome.answer = frontEnd.AskOverwrite(outcome.outputPath);
    if (outcome.answer == JobFrontEnd::No) {
        // A given name becomes its index path and renamed is told it; no name turns the answer
        // into Cancel, which then skips the job.
        if (const auto name = frontEnd.AskSaveName(job.pdfPath)) {
            outcome.outputPath = outputIndexPath(*name);
            renamed(outcome.outputPath);
        } else {
            outcome.answer = JobFrontEnd::Cancel;
        }
    }
    if (outcome.answer == JobFrontEnd::Cancel) {
        outcome.success = false;
        return outcome;
    }
    const ConversionResult result = frontEnd.ConvertFile(job.pdfPath, outcome.outputPath);
    // A result that is handled but not Converted gives success without converted, which keeps
    // AfterLastJob from opening the preview.
    outcome.success = HandledResult(result) != 0;
    outcome.converted = result == ConversionResult::Converted;
    // Reached only by jobs that were converted; a skipped job returns above without waiting.
    frontEnd.WaitWhilePaused();
    return outcome;
}

void AfterLastJob(JobFrontEnd& frontEnd, const JobOutcome& last) {
    if (last.answer != JobFrontEnd::Cancel)
        frontEnd.ShowNotice(kFinishedText);
    // The site opens only when Preview is set and the last job was both handled and fully
    // converted.
    if (settings::read(settings::Preview) && last.success && last.converted)
        frontEnd.OpenOutput(last.outputPath);
}

} // namespace quillon
