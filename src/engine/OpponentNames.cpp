/*
 * Answers from a constant table of 101 names and by integer arithmetic. Nothing here changes
 * state, so calls may come in any order and from any thread. The name lookup checks its range,
 * while the picture index leaves that to its caller.
 */
#include "engine/OpponentNames.h"

namespace rb {
namespace {

// Index = difficulty. "Bailey", "Brainard" and "Kai" come twice; two names end in a space.
constexpr std::array<std::string_view, OpponentNames::kLevels> kNames = {
    "Aimon",     "Aaidan",     "Aaidyn",     "Aaike",     "Aailiyah",   "Aaiza",        "Abaigail",  "Abdulai",
    "Abibail",   "Abrigail",   "Adair",      "Adaisha",   "Aime",       "Aimond",       "Ainsworth", "Aktaion",
    "Alasdair",  "Alastair",   "Altair",     "Avishai",   "Bailey",     "Bailey",       "Blain",     "Blair",
    "Brainard",  "Benjain",    "Bethsaida ", "Bersain",   "Betzaira",   "Bhairab",      "Braidan",   "Braileigh",
    "Brainard",  "Cai",        "Cain",       "Caird",     "Cairo",      "Cailin",       "Caillou",   "Caiman",
    "Cainneach", "Cainon",     "Cairah",     "Cairistiona ", "Caisha",  "Dainard",      "Daiguan",   "Daija",
    "Daigone",   "Daijour",    "Dailee",     "Daimond",   "Dainelle",   "Daintry",      "Efrain",    "Ephraim",
    "Elioenai",  "Elizaida",   "Elubai",     "Emmaclaire", "Ermolai",   "Esaias",       "Faaizah",   "Faigy",
    "Fairbairn", "Fairchild",  "Fairuza",    "Faithanne", "Fantaisa",   "Fountain",     "Gair",      "Gaius",
    "Germain",   "Gaimar",     "Gaioz",      "Gawain",    "Haimon",     "Haidar",       "Ismail",    "Jaimini",
    "Kai",       "Kai",        "Kincaid",    "Kraig",     "Mordecai",   "Nairobi",      "Paine",     "Paisley",
    "Rai",       "Raiden",     "Rainart",    "Rainer",    "Shai",       "Sinclair",     "Swaine",    "Tai",
    "Trail",     "Twain",      "Yanai",      "Zain",      "Gunter",
};

}  // namespace

std::string_view OpponentNames::NameAt(int difficulty) {
  if (difficulty < 0 || difficulty >= kLevels) return {};
  // The view points at a string literal and stays valid for the whole run.
  return kNames[static_cast<std::size_t>(difficulty)];
}

const std::array<std::string_view, OpponentNames::kLevels>& OpponentNames::All() { return kNames; }

int OpponentNames::PictureIndex(int pictureCount, int difficulty) {
  if (pictureCount <= 0) return -1;
  // Dividing by 101 levels and not by 100 keeps level 100 inside the list: with 5 pictures, 500 /
  // 101 gives 4, the last index. Level 20 gives 100 / 101 = 0 and level 21 gives 105 / 101 = 1.
  // The difficulty is not checked, so 101 would give 5, one past the end.
  return pictureCount * difficulty / kLevels;
}

}  // namespace rb
