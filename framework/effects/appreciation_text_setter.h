#pragma once
// The word of praise on the appreciation picture: a fresh one each time the picture shows.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class AppreciationTextSetter : public engine::Component {
  public:
    /// The text below this object, found when it wakes.
    engine::Ref<engine::Text> text;
    std::vector<std::string> appreciationStrings{
        "PERFECT!",     "SKILLFUL!", "IMPRESSIVE!", "GREAT!",     "AWESOME!", "TERRIFIC!",
        "SPECTACULAR!", "SPLENDID!", "EXCELLENT!",  "MARVELOUS!", "SMART!",   "CLEVER!",
        "GLORIOUS!",    "SUPERB!",   "FABULOUS!",   "BRILLIANT!", "NICE!"};

    void Awake() override;
    void OnEnable() override { SetRandomText(); }
    /// Clears the text.
    void OnDisable() override;
    /// A word drawn uniformly from every entry of `appreciationStrings`.
    void SetRandomText();
};
