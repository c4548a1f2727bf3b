#include "platform/widgets/Component.h"

#include <algorithm>

namespace nerilo {

TComponent::TComponent(TComponent* owner)
    : FOwner(owner) {
    if (FOwner)
        FOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Newest first, as each owned component's destructor shrinks the list.
    while (!FComponents.empty())
        delete FComponents.back();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::EndLoading() {
    FLoading = false;
    Loaded();
}

void TComponent::InsertComponent(TComponent* component) {
    FComponents.push_back(component);
}

void TComponent::RemoveComponent(TComponent* component) {
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it != FComponents.end())
        FComponents.erase(it);
}

} // namespace nerilo
