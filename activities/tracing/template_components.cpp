/*
 * Holds small independent components, of which the pager is the largest. Its Init must run first
 * to collect groups and pointers; next, previous and a pointer click then change the current index
 * and end in GoToCurrentGroup, which updates the buttons, pointer pictures and callback receiver.
 * Pointer clicks arrive there through UIEvents. The creation helpers copy a prefab and return null
 * when there is none.
 */
#include "activities/tracing/template_components.h"

#include "activities/tracing/common_util.h"
#include "activities/tracing/ui_events.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/singletons/instance.h"

namespace Tessel::Tracing {

void ScrollSlider::Init() {
    groups.clear();
    pointers.clear();
    // Both lists are sorted the same way because they are matched by position: pointer i marks
    // group i.
    for (engine::GameObject* g : CommonUtil::FindGameObjectsWithTagSorted("Group")) groups.emplace_back(g);
    for (engine::GameObject* p : CommonUtil::FindGameObjectsWithTagSorted("Pointer"))
        pointers.emplace_back(p);
    scrollRect = GetComponent<engine::ScrollRect>();
    rect = GetComponent<engine::RectTransform>();
    if (groups.empty()) engine::Debug::LogWarning("No groups found");
}

// With three groups, index 2 is followed by 0 when looping. Without looping the index stays at 2,
// yet the group is still applied again, so the callback receiver gets its message once more.
void ScrollSlider::NextGroup() {
    const int count = static_cast<int>(groups.size());
    if (count == 0) return;
    if (currentGroupIndex + 1 < count)
        ++currentGroupIndex;
    else if (loop)
        currentGroupIndex = 0;
    GoToCurrentGroup();
}

void ScrollSlider::PreviousGroup() {
    const int count = static_cast<int>(groups.size());
    if (count == 0) return;
    if (currentGroupIndex > 0)
        --currentGroupIndex;
    else if (loop)
        currentGroupIndex = count - 1;
    GoToCurrentGroup();
}

void ScrollSlider::GoToCurrentGroup() {
    // Kept signed so that an empty list gives count - 1 = -1 and the next button is hidden; in
    // size_t the subtraction would wrap to a huge number.
    const int count = static_cast<int>(groups.size());
    if (!loop) {
        if (engine::Button* next = nextButton.Get())
            next->gameObject()->SetActive(currentGroupIndex < count - 1);
        if (engine::Button* prev = previousButton.Get()) prev->gameObject()->SetActive(currentGroupIndex > 0);
    }
    for (size_t i = 0; i < pointers.size(); ++i)
        if (engine::GameObject* p = pointers[i].Get())
            if (auto* image = p->GetComponent<engine::Image>())
                image->sprite = static_cast<int>(i) == currentGroupIndex ? pointerEnabled : pointerDisabled;
    // The receiver gets the new index as its argument. An unset holder or an empty callback name
    // turns the notification off.
    if (engine::GameObject* holder = callBackHolder.Get(); holder && !changeGroupCallBack.empty())
        holder->SendMessage(changeGroupCallBack, currentGroupIndex);
    isLerping = true;
}

void ScrollSlider::ScrollEnd() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlaySwooshClick();
}

engine::GameObject* Group::CreateGroup(engine::GameObject* prefab, engine::Transform* parent, int index) {
    if (!prefab) return nullptr;
    engine::GameObject* go = engine::Instantiate(prefab);
    // Passing false keeps the prefab's local placement relative to the parent instead of its world
    // placement.
    go->transform()->SetParent(parent, false);
    go->SetName("Group-" + CommonUtil::IntToString(index));
    return go;
}

Pointer* Pointer::CreatePointer(engine::GameObject* prefab, engine::Transform* parent, int index) {
    if (!prefab) return nullptr;
    engine::GameObject* go = engine::Instantiate(prefab);
    go->transform()->SetParent(parent, false);
    auto* pointer = go->GetComponent<Pointer>();
    // A prefab without a Pointer gets one here, so the result is null only when the prefab is. A
    // prefab without a button still yields a pointer, just not a clickable one.
    if (!pointer) pointer = go->AddComponent<Pointer>();
    pointer->index = index;
    if (auto* button = go->GetComponent<engine::Button>()) {
        engine::Ref<Pointer> ref(pointer);
        // UIEvents is looked up at the click, not now, so the pointer may be created before it
        // exists. The Ref lets the click do nothing once the pointer is gone.
        button->onClick.AddListener([ref] {
            if (UIEvents* events = UIEvents::instance->Get(); events && ref)
                events->PointerButtonEvent(ref.Get());
        });
    }
    return pointer;
}

void Logo::Start() {
    // Waits sleepTime seconds, 5 by default; with an empty scene name the call then changes
    // nothing.
    Invoke("LoadScene", sleepTime, [this] { LoadScene(); });
}

void Logo::LoadScene() {
    if (!nextSceneName.empty()) engine::SceneManager::LoadScene(nextSceneName);
}

engine::Routine StarsDisplay::WaitAFrame() {
    co_await engine::NextFrame{};
}

void EscapeEvent::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) engine::Debug::Log("lol?");
}

void Area::OnEnable() {
    if (engine::Animator* a = animator.Get()) a->SetBool("Running", false);
}

void Area::Show() {
    if (engine::Animator* a = animator.Get()) a->SetTrigger("Running");
}

// Makes a new copy on each call and leaves it to the caller, as nothing here destroys it. Position
// and angles are set after parenting, so they hold in world space whatever the parent's transform
// is.
engine::GameObject* StarsEffect::CreateStarsEffect() {
    engine::GameObject* effect = starsEffect.Get();
    if (!effect) return nullptr;
    engine::GameObject* copy = engine::Instantiate(effect);
    copy->transform()->SetParent(starsEffectParent.Get(), true);
    const engine::Vector3 at = transform()->position();
    copy->transform()->SetPosition({at.x, at.y, starEffectZPosition});
    copy->transform()->SetEulerAngles({0, 180, 0});
    return copy;
}

}  // namespace Tessel::Tracing
