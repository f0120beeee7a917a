#include "BarMessages.h"
#include "CommandLine.h"
#include "ExitCode.h"
#include "Importer.h"
#include "InterruptGuard.h"
#include "JetImport.h"
#include "ProgramFolder.h"
#include "ProgressBar.h"
#include "SwordLibrary.h"

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>

namespace {

int listModules(const ImportOptions& options)
{
    const SwordLibrary library(options.swordPath);
    if (!library.isValid()) {
        std::cerr << "lumenquill-import: no SWORD module library at " << options.swordPath
                  << " (no mods.d folder)\n";
        return toInt(ExitCode::Usage);
    }
    const auto bibles = library.bibles();
    if (bibles.empty())
        std::cerr << "lumenquill-import: no Bible text modules are installed\n";
    for (const auto& bible : bibles)
        std::cout << bible.name << '\t' << bible.language << '\t' << bible.description << '\n';
    return toInt(ExitCode::Ok);
}

// Runs the import that options ask for through `run` (the import's own run() unless a program folder
// takes it), with the progress bar and the closing summary.
int importModule(const ImportOptions& options, const std::function<ExitCode(BibleImport&)>& run)
{
    std::unique_ptr<BibleImport> importer;
    if (options.fromJet)
        importer = std::make_unique<JetImporter>(options, std::cerr);
    else
        importer = std::make_unique<Importer>(options, std::cerr);
    ProgressBar bar(stderr, !options.quiet && ProgressBar::isTerminal(stderr), options.moduleName);
    const BarMessages messagesOnTheirOwnLine(bar, std::cerr);
    importer->setCancelCheck([] { return InterruptGuard::interrupted(); });
    importer->setProgressHandler(
        [&bar](double fraction, const std::string& book) { bar.update(fraction, book); });
    const ExitCode code = run(*importer);
    bar.finish();
    if (code == ExitCode::Ok && !options.quiet) {
        const auto& report = importer->report();
        std::cout << "Wrote " << report.outputPath << ": " << report.verses << " verses in " << report.books
                  << " books\n";
    }
    return toInt(code);
}

} // namespace

int main(int argc, char** argv)
{
    const CommandLine commandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!commandLine.error().empty()) {
        std::cerr << "lumenquill-import: " << commandLine.error() << "\n"
                  << "Try 'lumenquill-import --help'.\n";
        return toInt(ExitCode::Usage);
    }
    const ImportOptions& options = commandLine.options();
    switch (options.action) {
    case ImportOptions::Action::Help:
        std::cout << CommandLine::helpText();
        return toInt(ExitCode::Ok);
    case ImportOptions::Action::Version:
        std::cout << "lumenquill-import " << LUMENQUILL_VERSION << '\n';
        return toInt(ExitCode::Ok);
    case ImportOptions::Action::List:
        return listModules(options);
    case ImportOptions::Action::Import:
        break;
    }
    // From here on a signal stops the run cleanly (a program folder is made before the import starts).
    InterruptGuard::install();
    if (!options.programFolder.empty()) {
        std::error_code error;
        ProgramFolder folder(options, std::filesystem::read_symlink("/proc/self/exe", error).parent_path(),
                             ProgramFolder::applicationsFolderFor(getenv("XDG_DATA_HOME"), getenv("HOME")),
                             std::cout, std::cerr);
        const ExitCode code = folder.prepare();
        if (code != ExitCode::Ok)
            return toInt(code);
        return importModule(folder.importOptions(),
                            [&folder](BibleImport& importer) { return folder.make(importer); });
    }
    return importModule(options, [](BibleImport& importer) { return importer.run(); });
}
