/*
 * Keeps the ownership tree: construction appends a component to its owner's list, and destruction
 * first frees what it owns, then takes itself off that list. The destructor's loop ends only
 * because each deleted component removes itself this way.
 */
#include "platform/widgets/Component.h"

#include <algorithm>
#include <vector>

namespace nerilo {

class TComponent::TPrivate {
public:
    explicit TPrivate(TComponent* owner)
        : FOwner(owner) {}

    // Later components move down one place, so freeing index 1 of three puts the former index 2
    // there.
    void RemoveComponent(TComponent* component) {
        auto it = std::find(FComponents.begin(), FComponents.end(), component);
        if (it != FComponents.end())
            FComponents.erase(it);
    }

    TComponent* const FOwner;
    std::vector<TComponent*> FComponents;
    QString FName;
    bool FLoading = false;
};

TComponent::TComponent(TComponent* owner)
    : d(std::make_unique<TPrivate>(owner)) {
    if (owner)
        owner->d->FComponents.push_back(this);
}

TComponent::~TComponent() {
    // Newest first, as each owned component's destructor shrinks the list.
    while (!d->FComponents.empty())
        delete d->FComponents.back();
    if (d->FOwner)
        d->FOwner->d->RemoveComponent(this);
}

TComponent* TComponent::Owner() const {
    return d->FOwner;
}

int TComponent::ComponentCount() const {
    return static_cast<int>(d->FComponents.size());
}

TComponent* TComponent::Components(int index) const {
    // A negative index turns into a huge unsigned one, so at() rejects it too.
    return d->FComponents.at(static_cast<std::size_t>(index));
}

const QString& TComponent::Name() const {
    return d->FName;
}

void TComponent::SetName(const QString& name) {
    d->FName = name;
}

bool TComponent::Loading() const {
    return d->FLoading;
}

void TComponent::BeginLoading() {
    d->FLoading = true;
}

void TComponent::EndLoading() {
    // Cleared first, so that an override of Loaded() already sees Loading() as false.
    d->FLoading = false;
    Loaded();
}

} // namespace nerilo
