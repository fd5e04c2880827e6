// CommandLine: the command-line parser of the game and of its tools. CLI11 works behind it,
// compiled once in this library instead of in every program (it is large and header-only).
//
//   rb::CommandLine cli{"Counts the positions reachable in N plies ..."};
//   cli.Add("-d,--depth", depth, "number of plies").Range(0, 12);
//   cli.Flag("--divide", divide, "also print the count below every first move");
//   if (auto exit = cli.Parse(argc, argv)) return *exit;  // --help, --version or a mistake
//
// Names are CLI11's ("-d,--depth"); help, defaults, groups and messages look as CLI11 makes them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace rb {

class CommandLine {
 public:
  // What can be said about one option; each call returns the option for the next.
  class Option {
   public:
    Option& Range(int low, int high);
    Option& Range(double low, double high);
    Option& NonNegative();
    Option& Positive();
    Option& OneOf(std::vector<std::string> values);
    Option& Group(const std::string& name);
    Option& ShowDefault();  // the value before parsing appears in --help
    Option& Delimiter(char separator);
    // A check of one's own: it returns what is wrong with the value ("" when nothing is) and may
    // change it; `name` shows in --help as the kind of value.
    Option& Check(std::function<std::string(std::string&)> check, const std::string& name);

   private:
    friend class CommandLine;
    explicit Option(CLI::Option* option) : option_(option) {}
    CLI::Option* option_;
  };

  explicit CommandLine(const std::string& description, const std::string& name = "");
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  Option Add(const std::string& names, std::string& value, const std::string& help);
  Option Add(const std::string& names, int& value, const std::string& help);
  Option Add(const std::string& names, long& value, const std::string& help);
  Option Add(const std::string& names, unsigned long& value, const std::string& help);
  Option Add(const std::string& names, double& value, const std::string& help);
  Option Add(const std::string& names, std::optional<int>& value, const std::string& help);
  Option Add(const std::string& names, std::optional<unsigned long long>& value, const std::string& help);
  Option Add(const std::string& names, std::vector<std::string>& value, const std::string& help);
  Option Add(const std::string& names, std::vector<int>& value, const std::string& help);
  Option Flag(const std::string& names, bool& value, const std::string& help);
  void Version(const std::string& text);
  void Footer(std::function<std::string()> text);

  // Reads the arguments. An exit code when the program should stop now (after printing help,
  // the version, or what was wrong), nothing when it should go on.
  std::optional<int> Parse(int argc, char** argv);

 private:
  std::unique_ptr<CLI::App> app_;
};

}  // namespace rb
