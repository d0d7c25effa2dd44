/*
 * Turns the children of a container into tappable pictures: a tap emits particles at the pointer,
 * flashes the outline, shakes the picture and plays the clip named after its object.
 * InitializeActivity attaches the click listeners, which lead to OnPictureClicked. The letter
 * board names and tints its children first and then runs the same setup, so a letter's clip is
 * asked for by the name given there. The wheel, which supplies the audio controller, is looked up
 * on demand and kept for later taps.
 */
#include "activities/learning_wheel/learning_wheel_activity.h"

#include "activities/learning_wheel/roller_coaster_controller.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "framework/audio/audio_controller.h"
#include "framework/effects/particle_manager.h"
#include "framework/helpers/component_extensions.h"
#include "framework/startup/game_scene_changer.h"

using namespace engine;

namespace {
// The scene's wheel as last looked up; a later visit's replaces it.
RunValue<Ref<RollerCoasterController>> controller_{};

Color Hex(const char* text) {
    Color c = Color::white();
    TryParseHtmlColor(text, c);
    return c;
}
}  // namespace

RollerCoasterController* LearningWheelActivity::Controller() {
    if (!controller_->Get()) *controller_ = FindObjectOfType<RollerCoasterController>();
    return controller_->Get();
}

void LearningWheelActivity::Start() {
    if (GameSceneChanger* changer = GameSceneChanger::Instance->Get()) changer->SetBack();
    InitializeActivity();
}

GameObject* LearningWheelActivity::Container() {
    GameObject* c = ActivityContainer.Get();
    return c ? c : gameObject();
}

std::string LearningWheelActivity::WobbleId(const GameObject* buttonObject) {
    // The instance id keeps two pictures with the same object name from blocking each other's
    // taps.
    return "IsWobbling" + std::to_string(buttonObject->GetInstanceID());
}

void LearningWheelActivity::InitializeActivity() {
    Ref<LearningWheelActivity> self(this);
    for (GameObject* child : ComponentExtensions::GetFirstLevelChildren(Container())) {
        Button* button = child->GetOrAddComponent<Button>();
        if (!button) {
            Debug::Log(child->name());
            continue;
        }
        button->transition = Selectable::Transition::ColorTint;
        Ref<Button> b(button);
        // The listener holds references it checks at the click, so a board destroyed in the
        // meantime is skipped.
        button->onClick.AddListener([self, b] {
            if (LearningWheelActivity* a = self.Get()) a->OnPictureClicked(b.Get());
        });
    }
}

void LearningWheelActivity::OnPictureClicked(Button* button) {
    Debug::Log("keys clicked---------------------------:::::");
    if (!button) return;
    GameObject* go = button->gameObject();
    const std::string id = WobbleId(go);
    // Tested before any effect starts, so a tap during the one-second shake gives no second burst,
    // flash or sound.
    if (Tweens::IsTweening(id)) return;
    if (ParticleManager* particles = ParticleManager::Instance()) {
        if (Camera* cam = Camera::main()) {
            const Vector3 at = Input::mousePosition();
            particles->EmitParticle("pop", cam->ScreenToWorldPoint({at.x, at.y, 10}), 30);
        }
    }
    if (Outline* outline = go->GetComponent<Outline>()) {
        Color c = outline->effectColor;
        c.a = 1;
        // Full alpha is stored first because the tween below fades from the current value to 0
        // over one second.
        outline->effectColor = c;
        Ref<Outline> o(outline);
        Tweens::To([o] { return o ? o->effectColor.a : 0.0f; },
                   [o](float a) {
                       if (Outline* p = o.Get()) p->effectColor.a = a;
                   },
                   0.0f, 1.0f);
    }
    // This id is the one the check at the top looks for; without it, taps would pile up shakes.
    Tweens::ShakeScale(go->transform(), 1.0f, Vector3{0.1f, 0.1f, 0.1f}, 10, 90, true)->SetId(id);
    GameObject* picture = button->targetGraphic ? button->targetGraphic->gameObject() : go;
    Debug::Log(go->name() + " " + picture->name());
    if (RollerCoasterController* c = Controller())
        if (AudioController* audio = c->audioController.Get()) audio->PlayAudio(go->name());
}

const std::vector<Color>& AlphabetActivity::LetterColors() {
    static const std::vector<Color> colors{
        Hex("#f91f81"), Hex("#ff7132"), Hex("#ffe032"), Hex("#32ffa1"),
        Hex("#3262ff"), Hex("#8432ff"), Hex("#ff32fd"),
    };
    return colors;
}

void AlphabetActivity::Start() {
    const auto children = ComponentExtensions::GetFirstLevelChildren(Container());
    // Children past the 26th keep their name and colour but still get a button from the base
    // Start. Child 25 becomes "Z" with tint 25 % 7 = 4.
    for (size_t i = 0; i < children.size() && i < 26; ++i) {
        GameObject* child = children[i];
        if (Image* image = child->GetComponent<Image>()) image->color = LetterColors()[i % 7];
        const std::string letter(1, char('A' + i));
        ComponentExtensions::SetText(child->GetComponentInChildren<Text>(), letter);
        child->SetName(letter);
    }
    LearningWheelActivity::Start();
}
