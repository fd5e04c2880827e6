/*
 * Passes option declarations on to a CLI::App and adds number checks with readable messages.
 * Callers declare options first, refine them through the returned handle, and then call Parse,
 * which writes into the bound variables. Those variables must therefore outlive the parse, and a
 * handle must not be used after its CommandLine is gone, because it only points to an option that
 * the app owns.
 */
#include "platform/app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

namespace rb {

using Opt = CommandLine::Option;

namespace {

// Numbers as a person writes them: "0 to 600", "1 or more" (CLI11's own checks print
// "0.000000 to 1797693…" with 309 digits).
std::string Number(double v) { return fmt::format("{}", v); }

// Builds a check for low to high, both included. An empty result means the value is accepted, and
// the range text also describes the option in the help. The lambda copies what it needs, as it
// runs long after this call returns.
CLI::Validator Between(double low, double high, bool whole) {
  const std::string range = Number(low) + " to " + Number(high);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        double value = 0;
        long long integer = 0;
        // Whole numbers are parsed as integers so that "1.5" is refused; the comma expression
        // stores the value for the comparison and yields true.
        bool ok = whole ? CLI::detail::lexical_cast(text, integer) && (value = static_cast<double>(integer), true)
                        : CLI::detail::lexical_cast(text, value);
        // Written as a negated "inside" test so that NaN, for which every comparison is false, is
        // refused.
        if (!ok || !(value >= low && value <= high))
          return fmt::format("wants {} from {} (got \"{}\")", whole ? "a whole number" : "a number", range, text);
        return {};
      },
      range);
}

// Parses as a floating-point number, so it serves whole and fractional options alike and leaves
// refusing a fraction to the option's own type.
CLI::Validator AtLeast(long long low) {
  return CLI::Validator(
      [low](std::string& text) -> std::string {
        double value = 0;
        if (!CLI::detail::lexical_cast(text, value) || !(value >= static_cast<double>(low)))
          return fmt::format("wants a number, {} or more (got \"{}\")", low, text);
        return {};
      },
      fmt::format("{} or more", low));
}

}  // namespace

// The argument types pick the overload: Range(0, 12) accepts whole numbers only, even on a double
// option, while Range(0.0, 12.0) accepts fractions. Mixing an int and a double does not compile,
// as the call is ambiguous.
Opt& Opt::Range(int low, int high) {
  option_->check(Between(low, high, true));
  return *this;
}
Opt& Opt::Range(double low, double high) {
  option_->check(Between(low, high, false));
  return *this;
}
Opt& Opt::NonNegative() {
  option_->check(AtLeast(0));
  return *this;
}
// Means 1 or more, so 0.5 is refused even for a double option.
Opt& Opt::Positive() {
  option_->check(AtLeast(1));
  return *this;
}
// The match is exact, including upper and lower case.
Opt& Opt::OneOf(std::vector<std::string> values) {
  option_->check(CLI::IsMember(std::move(values)));
  return *this;
}
Opt& Opt::Group(const std::string& name) {
  option_->group(name);
  return *this;
}
Opt& Opt::ShowDefault() {
  // Reads the bound variable now, so its default must be assigned before this call.
  option_->capture_default_str();
  return *this;
}
Opt& Opt::Delimiter(char separator) {
  option_->delimiter(separator);
  return *this;
}

Opt& Opt::Check(std::function<std::string(std::string&)> check, const std::string& name) {
  // The name serves as both the description in the help and the validator's own name.
  option_->check(CLI::Validator(std::move(check), name, name));
  return *this;
}

CommandLine::CommandLine(const std::string& description, const std::string& name)
    : app_(std::make_unique<CLI::App>(description, name)) {}
// Defined here because the header only declares CLI::App, and unique_ptr needs the complete type
// to delete it.
CommandLine::~CommandLine() = default;

Opt CommandLine::Add(const std::string& names, std::string& value, const std::string& help) {
  return Opt(app_->add_option(names, value, help));
}
Opt CommandLine::Add(const std::string& names, int& value, const std::string& help) {
  return Opt(app_->add_option(names, value, help));
}
Opt CommandLine::Add(const std::string& names, long& value, const std::string& help) {
  return Opt(app_->add_option(names, value, help));
}
Opt CommandLine::Add(const std::string& names, unsigned long& value, const std::string& help) {
  return Opt(app_->add_option(names, value, help));
}
Opt CommandLine::Add(const std::string& names, double& value, const std::string& help) {
  return Opt(app_->add_option(names, value, help));
}
// Stays empty when the option is absent, so a caller can tell that from a given 0.
Opt CommandLine::Add(const std::string& names, std::optional<int>& value, const std::string& help) {
  return Opt(app_->add_option(names, value, help));
}
Opt CommandLine::Add(const std::string& names, std::optional<unsigned long long>& value, const std::string& help) {
  return Opt(app_->add_option(names, value, help));
}
Opt CommandLine::Add(const std::string& names, std::vector<std::string>& value, const std::string& help) {
  return Opt(app_->add_option(names, value, help));
}
Opt CommandLine::Add(const std::string& names, std::vector<int>& value, const std::string& help) {
  return Opt(app_->add_option(names, value, help));
}
Opt CommandLine::Flag(const std::string& names, bool& value, const std::string& help) {
  return Opt(app_->add_flag(names, value, help));
}

void CommandLine::Version(const std::string& text) { app_->set_version_flag("--version", text); }

// The function is called when the help text is made, not here.
void CommandLine::Footer(std::function<std::string()> text) { app_->footer(std::move(text)); }

std::optional<int> CommandLine::Parse(int argc, char** argv) {
  try {
    app_->parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version requests arrive as exceptions too. exit() prints the text and returns 0 for
    // them and another code for mistakes, so callers must test whether the optional holds a value,
    // not whether that value is zero.
    return app_->exit(e);
  }
  return std::nullopt;
}

}  // namespace rb
