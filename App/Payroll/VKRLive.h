// VKRLive: the host wrappers that are alive, so that a deletion through one
// wrapper (or of an owning entity) reaches every other wrapper of the object.
//
// A wrapper never touches a deleted object: it forgets it here and answers
// 103 from then on. Everything runs on the host's user-interface thread.
#pragma once

class zccEntity;
class zccFormSetBase;
class zccFormBase;

class VKRLive {
public:
    VKRLive(const VKRLive&) = delete;
    VKRLive& operator=(const VKRLive&) = delete;

    // The entity, form set and form the wrapper depends on (null where none).
    zccEntity* GetLiveEntity() const noexcept { return mEntity; }
    zccFormSetBase* GetLiveFormSet() const noexcept { return mFormSet; }
    zccFormBase* GetLiveForm() const noexcept { return mForm; }

    // Every wrapper of the entity's form sets and forms lets go of them.
    static void EntityGone(const zccEntity* entity);
    // Every wrapper of the form set or of one of its forms lets go of them.
    static void FormSetGone(const zccFormSetBase* formSet);
    // After a form of the set was deleted: wrappers of forms no longer in it let go.
    static void FormsGone(const zccFormSetBase* formSet);

protected:
    VKRLive(zccEntity* entity, zccFormSetBase* formSet, zccFormBase* form);
    virtual ~VKRLive();
    // The object went; the wrapper holds nothing from now on.
    virtual void ObjectGone() = 0;

private:
    zccEntity* mEntity;
    zccFormSetBase* mFormSet;
    zccFormBase* mForm;
};
