#pragma once
// TComponent: ownership and the loading flag of the classic component model.
//
// An owner frees the components it owns when it is destroyed; a component that dies first
// (for example through its Qt parent) leaves its owner's list on its own. The loading flag is
// set while a stored layout applies a component's properties; change events stay silent then.

#include <QString>

#include <functional>
#include <vector>

namespace nerilo {

class TComponent;

// A change or click notification; the sender is the component that fired it.
using TNotifyEvent = std::function<void(TComponent* sender)>;

class TComponent {
public:
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(index); }

    const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }

    // csLoading in the classic component state.
    bool Loading() const { return FLoading; }
    // Called by a stored layout before it applies this component's properties.
    void BeginLoading() { FLoading = true; }
    // Called once all properties are applied: clears the flag, then lets the component react.
    void EndLoading();

protected:
    virtual void Loaded() {}

private:
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    TComponent* FOwner;
    std::vector<TComponent*> FComponents;
    QString FName;
    bool FLoading = false;
};

} // namespace nerilo
