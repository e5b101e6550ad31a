// Commands that live in files of their own register here, so that adding
// one touches nothing else.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/filelist.hpp"
#include "core/data/recording.hpp"
#include "core/output/xlsxexport.hpp"

namespace ondavia::cli {

using Command =
    std::function<int(const std::vector<std::string>& args, std::string& out, std::string& err)>;
std::map<std::string, Command>& ExtraCommands();

// Registers a command at start-up: `static CommandRegistration r("name", Fn);`
struct CommandRegistration {
    CommandRegistration(const std::string& name, Command command) {
        ExtraCommands()[name] = std::move(command);
    }
};

// The options a command takes: a name ("-o", "--date") and whether a value
// follows it.
struct CommandOption {
    const char* name;
    bool takesValue;
};

// A command's words after its name: operands (files, folders) in order, and
// the options given.
struct Arguments {
    std::vector<std::string> operands;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;

    std::optional<std::string> Value(const std::string& name) const;
    bool Flag(const std::string& name) const { return flags.count(name) != 0; }
};

// Splits args (args[0] is the command) into options and operands. A word
// that begins with "-" (other than "-" itself) is an option; "--" ends the
// options, and every word after it is an operand, so a file whose name
// begins with "-" is given after "--" to every command alike. The word after
// an option that takes a value is its value, whatever it looks like. An
// unknown or repeated option, or one without its value, is a usage error:
// nullopt, with what was wrong in err.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args,
                                        std::initializer_list<CommandOption> options,
                                        std::string& err);

// Exactly count operands, named what ("FILE", "DIR") in the message when
// missing; false, with what was wrong in err, otherwise.
bool ExpectOperands(const Arguments& args, size_t count, const char* what, std::string& err);

// A whole decimal number from min to max, digits only (no sign, blanks,
// exponent or hex); nullopt, with the option, the value and the range
// named in err, otherwise.
std::optional<int> ReadNumberOption(const std::string& option, const std::string& text, int min,
                                    int max, std::string& err);

// A usage error: what was wrong, on a line of its own, into err. Returns kUsage.
int UsageError(std::string& err, const std::string& what);

// Takes a file as the file list would, then validates and loads it; on
// refusal the reason goes to err.
std::optional<Recording> OpenFile(const std::string& path, std::string& err);

// The files the file list shows for a folder (a work date of eight digits
// when given), and, when leftOut is given, the files with a data file's name
// it leaves out. kUsage for a bad date, kRefused when the folder cannot be
// listed; the reason goes to err.
int ListFolder(const std::string& dir, const std::optional<std::string>& date,
               std::vector<ListedFile>& files, std::string& err,
               std::vector<LeftOutFile>* leftOut = nullptr);

// Writes the output file named with -o (see WriteOutputFile). On failure err
// gets the failure text, the path and the system's reason, and the command
// should exit with kRefused.
// The end of a folder run: the table's CSV goes to out, and with --xlsx the
// same table to a workbook (sheet named sheet). kRefused when the workbook
// cannot be written (the reason in err) or not every file loaded.
int FinishFolderTable(const std::string& csv, const std::optional<std::string>& xlsx,
                      const char* sheet, const std::vector<std::string>& header,
                      const std::vector<std::vector<WorkbookCell>>& table, bool allLoaded,
                      std::string& out, std::string& err);

bool WriteOutput(const std::string& path, std::string_view bytes, std::string_view failure,
                 std::string& err);

}  // namespace ondavia::cli
