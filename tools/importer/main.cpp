// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "BarMessages.h"
#include "CommandLine.h"
#include "ConsoleArguments.h"
#include "ExitCode.h"
#include "Importer.h"
#include "InterruptGuard.h"
#include "JetImport.h"
#include "ProgressBar.h"
#ifdef LUMENQUILL_IMPORTER_SWORD
#include "ProgramFolder.h"
#include "SwordLibrary.h"
#endif

#include "store/JetReaderHost.h"

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>

namespace {

#ifdef LUMENQUILL_IMPORTER_SWORD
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
#else
// A build without libsword (the Windows one) converts Jet files only.
const char* const jetOnlyHelp =
    "Usage: lumenquill-import --from-jet [OPTIONS] FILE.mdb OUTPUT\n"
    "\n"
    "Converts a Jet (Access) bible.mdb into the SQLite form, the one every Lumenquill build reads. OUTPUT\n"
    "is a file name, or a folder to hold bible.mdb. This build imports no SWORD modules: that is done with\n"
    "the Linux build of lumenquill-import.\n"
    "\n"
    "  -f, --force           replace OUTPUT if it exists\n"
    "      --clean           clean the verse texts as a SWORD import does\n"
    "      --keep-quotes     with --clean, keep typographic quotes and apostrophes\n"
    "      --skip-unlisted   leave out verses of no book that qryBooktitles lists (they fail the\n"
    "                        conversion otherwise)\n"
    "  -q, --quiet           no progress bar and no summary\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Exit codes:\n"
    "  0    success\n"
    "  1    the file cannot be read or converted\n"
    "  2    bad command line\n"
    "  3    no such file\n"
    "  5    the output folder cannot be written\n"
    "  6    OUTPUT exists (use --force)\n"
    "  130  interrupted (Ctrl+C); no file written\n";

int needsSword()
{
    std::cerr << "lumenquill-import: this build converts Jet files only (--from-jet FILE.mdb OUTPUT); "
                 "SWORD modules are imported with the Linux build\n"
              << "Try 'lumenquill-import --help'.\n";
    return toInt(ExitCode::Usage);
}
#endif

// Runs the import that options ask for through `run` (the import's own run() unless a program folder
// takes it), with the progress bar and the closing summary.
int importModule(const ImportOptions& options, const std::function<ExitCode(BibleImport&)>& run)
{
    std::unique_ptr<BibleImport> importer;
    if (options.fromJet)
        importer = std::make_unique<JetImporter>(options, std::cerr);
#ifdef LUMENQUILL_IMPORTER_SWORD
    else
        importer = std::make_unique<Importer>(options, std::cerr);
#endif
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
    // --from-jet reads the Jet file in a second process of this executable.
    JetReaderHost::runIfAsked(argc, argv);
    const CommandLine commandLine(ConsoleArguments::of(argc, argv));
    if (!commandLine.error().empty()) {
        std::cerr << "lumenquill-import: " << commandLine.error() << "\n"
                  << "Try 'lumenquill-import --help'.\n";
        return toInt(ExitCode::Usage);
    }
    const ImportOptions& options = commandLine.options();
    switch (options.action) {
    case ImportOptions::Action::Help:
#ifdef LUMENQUILL_IMPORTER_SWORD
        std::cout << CommandLine::helpText();
#else
        std::cout << jetOnlyHelp;
#endif
        return toInt(ExitCode::Ok);
    case ImportOptions::Action::Version:
        std::cout << "lumenquill-import " << LUMENQUILL_VERSION << '\n';
        return toInt(ExitCode::Ok);
    case ImportOptions::Action::List:
#ifdef LUMENQUILL_IMPORTER_SWORD
        return listModules(options);
#else
        return needsSword();
#endif
    case ImportOptions::Action::Import:
        break;
    }
    // From here on a signal stops the run cleanly (a program folder is made before the import starts).
    InterruptGuard::install();
#ifdef LUMENQUILL_IMPORTER_SWORD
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
#else
    if (!options.fromJet || !options.programFolder.empty())
        return needsSword();
    return importModule(options, [](BibleImport& importer) { return importer.run(); });
#endif
}
