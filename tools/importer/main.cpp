#include "CommandLine.h"
#include "ExitCode.h"
#include "Importer.h"
#include "InterruptGuard.h"
#include "JetImport.h"
#include "ProgramFolder.h"
#include "ProgressBar.h"
#include "SwordLibrary.h"

#include "store/JetReaderHost.h"

#include <cstdlib>
#include <iostream>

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

template <typename ImporterType> int importModule(const ImportOptions& options)
{
    InterruptGuard::install();
    ImporterType importer(options, std::cerr);
    ProgressBar bar(stderr, !options.quiet && ProgressBar::isTerminal(stderr), options.moduleName);
    importer.setCancelCheck([] { return InterruptGuard::interrupted(); });
    importer.setProgressHandler(
        [&bar](double fraction, const std::string& book) { bar.update(fraction, book); });
    const ExitCode code = importer.run();
    bar.finish();
    if (code == ExitCode::Ok && !options.quiet) {
        const auto& report = importer.report();
        std::cout << "Wrote " << report.outputPath << ": " << report.verses << " verses in " << report.books
                  << " books\n";
    }
    return toInt(code);
}

} // namespace

int main(int argc, char** argv)
{
    // --from-jet reads the Jet file in a second process of this executable.
    JetReaderHost::runIfAsked(argc, argv);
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
    if (!options.programFolder.empty()) {
        std::error_code error;
        ProgramFolder folder(options, std::filesystem::read_symlink("/proc/self/exe", error).parent_path(),
                             ProgramFolder::applicationsFolderFor(getenv("XDG_DATA_HOME"), getenv("HOME")),
                             std::cout, std::cerr);
        ExitCode code = folder.prepare();
        if (code == ExitCode::Ok)
            code = folder.finish(static_cast<ExitCode>(importModule<Importer>(folder.importOptions())));
        return toInt(code);
    }
    return options.fromJet ? importModule<JetImporter>(options) : importModule<Importer>(options);
}
