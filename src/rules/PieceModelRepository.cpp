/*
 * Keeps one prototype per kind in a function-local static list and answers requests with clones,
 * so callers never alter the shared prototypes through a piece they were given by kind.
 */
#include "rules/PieceModelRepository.h"

#include "rules/KingModel.h"
#include "rules/PawnModel.h"

namespace rb {

PieceModelRepository::Prototypes& PieceModelRepository::Models() {
  static Prototypes models;
  return models;
}

bool& PieceModelRepository::Built() {
  static bool built = false;
  return built;
}

void PieceModelRepository::InitPieceModels() {
  auto& models = Models();
  // Clearing first lets a repeated call rebuild the list without duplicate kinds.
  models.clear();
  for (PieceModelPtr prototype : std::initializer_list<PieceModelPtr>{
           std::make_shared<KingModel>(), std::make_shared<RookModel>(), std::make_shared<QueenModel>(),
           std::make_shared<BishopModel>(), std::make_shared<KnightModel>(), std::make_shared<PawnModel>()}) {
    models.emplace_back(prototype->PieceType(), prototype);
  }
  // Set last: if building throws, the flag stays false on a first run and the next request starts
  // over.
  Built() = true;
}

void PieceModelRepository::PieceModelNullCheck() {
  if (!Built()) InitPieceModels();
}

const PieceModelRepository::Prototypes& PieceModelRepository::GetAllPieceModels() {
  PieceModelNullCheck();
  return Models();
}

PieceModelPtr PieceModelRepository::GetPieceModelForType(PieceTypes kind) {
  PieceModelNullCheck();
  for (const auto& [type, prototype] : Models())
    if (type == kind) return prototype->Clone();
  // Reached for None, as no prototype has that kind.
  return nullptr;
}

}  // namespace rb
