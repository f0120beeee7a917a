#include "CommandLine.h"

CommandLine::CommandLine(const std::vector<std::string>& arguments)
{
    parse(arguments);
}

void CommandLine::parse(const std::vector<std::string>& arguments)
{
    std::vector<std::string> positional;
    bool onlyPositional = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string arg = arguments[i];
        std::string value;
        bool hasInlineValue = false;
        if (!onlyPositional && arg.starts_with("--")) {
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.resize(eq);
                hasInlineValue = true;
            }
        }
        auto takeValue = [&](std::string& target) {
            if (hasInlineValue) {
                target = value;
                return true;
            }
            if (i + 1 >= arguments.size()) {
                m_error = "option " + arg + " needs a value";
                return false;
            }
            target = arguments[++i];
            return true;
        };
        const bool takesValue = arg == "--sword-path" || arg == "--locale" || arg == "--program-folder";
        if (hasInlineValue && !takesValue) {
            m_error = "option " + arg + " takes no value";
            return;
        }

        if (onlyPositional || arg == "-" || !arg.starts_with("-")) {
            positional.push_back(arg);
        } else if (arg == "--") {
            onlyPositional = true;
        } else if (arg == "-h" || arg == "--help") {
            m_options.action = ImportOptions::Action::Help;
        } else if (arg == "--version") {
            m_options.action = ImportOptions::Action::Version;
        } else if (arg == "-l" || arg == "--list") {
            if (m_options.action == ImportOptions::Action::Import)
                m_options.action = ImportOptions::Action::List;
        } else if (arg == "-f" || arg == "--force") {
            m_options.force = true;
        } else if (arg == "-q" || arg == "--quiet") {
            m_options.quiet = true;
        } else if (arg == "--from-jet") {
            m_options.fromJet = true;
        } else if (arg == "--clean") {
            m_options.clean = true;
        } else if (arg == "--skip-unlisted") {
            m_options.skipUnlisted = true;
        } else if (arg == "--keep-quotes") {
            m_options.keepQuotes = true;
        } else if (arg == "--keep-pilcrow") {
            m_options.keepPilcrow = true;
        } else if (arg == "--keep-titles") {
            m_options.keepTitles = true;
        } else if (arg == "--sword-path") {
            if (!takeValue(m_options.swordPath))
                return;
        } else if (arg == "--locale") {
            if (!takeValue(m_options.locale))
                return;
        } else if (arg == "--program-folder") {
            if (!takeValue(m_options.programFolder))
                return;
            if (m_options.programFolder.empty()) {
                m_error = "the program folder name is empty";
                return;
            }
        } else {
            m_error = "unknown option " + arg;
            return;
        }
    }

    if (m_options.action != ImportOptions::Action::Import) {
        if (m_options.action == ImportOptions::Action::List && !positional.empty())
            m_error = "--list takes no module name";
        return;
    }
    if (positional.empty()) {
        m_error = "no module given (see --list for the installed Bible modules)";
        return;
    }
    if (positional.size() > 2) {
        m_error = "too many arguments";
        return;
    }
    if (m_options.skipUnlisted && !m_options.fromJet) {
        m_error = "--skip-unlisted goes with --from-jet";
        return;
    }
    if (m_options.clean && !m_options.fromJet) {
        m_error = "--clean goes with --from-jet (a SWORD import is always cleaned)";
        return;
    }
    m_options.moduleName = positional[0];
    if (positional.size() == 2 && !m_options.programFolder.empty()) {
        m_error = "--program-folder writes its own bible.mdb: give no OUTPUT";
        return;
    }
    if (positional.size() == 2)
        m_options.outputPath = positional[1];
    if (m_options.outputPath.empty())
        m_error = "the output file name is empty";
}

std::string CommandLine::helpText()
{
    return R"(Usage: lumenquill-import [OPTIONS] MODULE [OUTPUT]
  or:  lumenquill-import [OPTIONS] --program-folder DIR MODULE
  or:  lumenquill-import --from-jet [OPTIONS] FILE.mdb [OUTPUT]
  or:  lumenquill-import --list [--sword-path DIR]

Builds a Lumenquill bible.mdb from the SWORD Bible text module MODULE.
OUTPUT is the file to write (default: bible.mdb in the current folder); if it
is a folder, OUTPUT/bible.mdb is written. Lumenquill reads the bible.mdb that
lies beside its executable. With --from-jet, converts the Jet (Access)
bible.mdb FILE.mdb instead, its verse text as stored.

With --program-folder, DIR becomes a program folder of your own for MODULE:
a copy of the program, the new bible.mdb and HAND-M.CUR, plus a menu entry
"Lumenquill Software — <the module's description>" in your applications
folder ($XDG_DATA_HOME/applications or ~/.local/share/applications). Remove
DIR and that entry to remove it.

Options:
  -l, --list            list the installed Bible text modules and exit
  -f, --force           replace OUTPUT if it exists
      --program-folder DIR
                        make DIR a program folder for MODULE (see above)
      --sword-path DIR  read modules from DIR (holding mods.d/ and modules/)
                        instead of the installed SWORD library
      --locale NAME     book titles in the SWORD locale NAME (e.g. es, de, fr);
                        default: the module's language if libsword has a
                        locale for it, else the English titles libsword gives
      --keep-quotes     keep typographic quotes and apostrophes (’ ‘ “ ”);
                        by default they are written as ' and "
      --keep-pilcrow    keep the paragraph mark ¶; by default it is dropped
      --keep-titles     keep psalm titles ("A Psalm of David.") in front of the
                        verse they stand above; by default they are left out
      --from-jet        MODULE is a Jet (Access) bible.mdb to convert
      --clean           with --from-jet: clean the verse text as for a SWORD
                        module (markup, spacing, quotes, ¶; --keep-* apply)
      --skip-unlisted   with --from-jet: leave out the verses whose book title
                        qryBooktitles does not list (by default they fail
                        the conversion)
  -q, --quiet           no progress bar and no summary
  -h, --help            show this help and exit
      --version         show the version and exit

Exit codes:
  0    success
  1    the module is damaged or not in its declared encoding, or
       writing the database failed
  2    bad command line, unknown locale, or no SWORD library at --sword-path
  3    unknown module (with --from-jet: no such file)
  4    the module is not a Bible text
  5    the output folder is missing or not writable
  6    the output file (or the program folder's program or menu entry)
       exists (use --force to replace it), or the output is a folder
       (never replaced)
  130  interrupted (SIGINT, SIGTERM or SIGHUP); nothing is left behind
)";
}
