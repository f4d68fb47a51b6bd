// The attribute base and its exception.
#include "Src/Low/CT/BaseAttr/ctAtBase.h"

#include <ostream>

#include "Src/Low/CT/CoreTmpl/ctFFData.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

// Finds, locks and releases the template block that an attribute object names, and describes
// failed loads in an exception. The setters and constructors only record the key: owner, type,
// index and group base. Load turns that key into a locked block through the owner, GetData and
// GetDataSize read it, and Unload gives it back. A block pointer is kept together with the owner's
// purge generation, so a later Load can lock the same block again without a search.
static const char kThisFile[] = "Src/Low/CT/BaseAttr/ctAtBase";

zctAttBase::zctAttBase(uint16_t type) : mAttributeType(type) {}

zctAttBase::zctAttBase(zctForm* form, uint16_t type) : mForm(form), mAttributeType(type) {}

zctAttBase::zctAttBase(zctFormSet* formSet, uint16_t type) : mFormSet(formSet), mAttributeType(type) {}

zctAttBase::~zctAttBase()
{
    // A destructor no longer reaches overrides in derived classes, so a class with its own Unload
    // work must do it in its own destructor. If that has already unloaded, mLoaded is 0 and
    // nothing happens here.
    if (mLoaded)
        zctAttBase::Unload();
}

void zctAttBase::SetForm(zctForm* form)
{
    // An attribute has one owner at a time, so the form set is cleared. The block and generation
    // belong to the former owner's store and are dropped, which makes the next Load search again.
    mForm = form;
    mFormSet = nullptr;
    mBlock = nullptr;
    mGeneration = 0;
}

void zctAttBase::SetFormSet(zctFormSet* formSet)
{
    mFormSet = formSet;
    mForm = nullptr;
    mBlock = nullptr;
    mGeneration = 0;
}

void zctAttBase::SetAttributeType(uint16_t type)
{
    // The block found for the old type no longer fits the key; clearing it forces a new search.
    mAttributeType = type;
    mBlock = nullptr;
    mGeneration = 0;
}

void zctAttBase::SetIndex(uint16_t index)
{
    mIndex = index;
    // A separate flag is needed because 0 is a valid index and cannot also mean "not set".
    mIndexSet = 1;
    mBlock = nullptr;
    mGeneration = 0;
}

void zctAttBase::SetGroupBase(uint16_t groupBase)
{
    mGroupBase = groupBase;
    mGroupBaseSet = 1;
    mBlock = nullptr;
    mGeneration = 0;
}

uint8_t zctAttBase::GetIndex(uint16_t& index) const
{
    index = mIndex;
    return mIndexSet;
}

uint8_t zctAttBase::GetGroupBase(uint16_t& groupBase) const
{
    groupBase = mGroupBase;
    return mGroupBaseSet;
}

zctFBase* zctAttBase::GetOwner() const
{
    if (mForm)
        return mForm;
    return mFormSet;
}

zpError zctAttBase::Load()
{
    zctFBase* owner = GetOwner();
    if (!owner)
        return zpError(zctAttributeException(202, kThisFile, 345, *this));
    zpError result(0);
    // Staleness is asked before the kept block is touched, since the pointer may be used again
    // only within the generation it was found in.
    if (owner->IsStale(mGeneration) || !mBlock) {
        mBlock = nullptr;
        // The group base counts only together with an index. An index alone goes to FindAttribute,
        // and with no index the search uses kNoIndex, even if a group base is set.
        if (mIndexSet && mGroupBaseSet)
            result = owner->LoadIndexedAttribute(mBlock, mAttributeType, mGroupBase, mIndex);
        else
            result = owner->FindAttribute(mAttributeType, mIndexSet ? mIndex : zctFBase::kNoIndex, mBlock);
        if (result.IsOK())
            mGeneration = owner->GetPurgeGeneration();
    } else if (!mBlock->Lock()) {
        // The result is still OK at this point; the null block is what turns a refused lock into
        // error 202 below.
        mBlock = nullptr;
    }
    if (result.IsError()) {
        mBlock = nullptr;
        mGeneration = 0;
        return result;
    }
    if (!mBlock) {
        mGeneration = 0;
        return zpError(zctAttributeException(202, kThisFile, mForm ? 291 : 336, *this));
    }
    mLoaded = 1;
    return 0;
}

const uint8_t* zctAttBase::GetData() const { return mBlock ? mBlock->GetData() : nullptr; }

// Zero without readable bytes, so a reader that checks its offsets against this size rejects them
// all.
uint32_t zctAttBase::GetDataSize() const { return mBlock && mBlock->GetData() ? mBlock->GetSize() : 0; }

zpError zctAttBase::Unload()
{
    zpError result(0);
    // The flag limits the release to one per successful Load; a second Unload does nothing and
    // returns OK.
    if (mLoaded && GetOwner())
        result = GetOwner()->ReleaseAttribute(mBlock);
    mLoaded = 0;
    return result;
}

// ----------------------------------------------------------------- exception

zctAttributeException::zctAttributeException(Error_t_t code, const char* sourceFile, uint32_t line,
                                             const zctAttBase& attribute)
    : zpExceptionBase(code, sourceFile, line, code != 202), mAttribute(attribute.mAttributeType),
      mType(&typeid(attribute))
{
    // The copy holds only the base part of the attribute, which is why the run-time type is kept
    // separately in mType.
    mAttribute.mForm = attribute.mForm;
    mAttribute.mFormSet = attribute.mFormSet;
    mAttribute.mBlock = attribute.mBlock;
    mAttribute.mGeneration = attribute.mGeneration;
    mAttribute.mIndex = attribute.mIndex;
    mAttribute.mGroupBase = attribute.mGroupBase;
    mAttribute.mIndexSet = attribute.mIndexSet;
    mAttribute.mGroupBaseSet = attribute.mGroupBaseSet;
    // The copy is a record, never loaded: its destructor must not unlock anything.
    mAttribute.mLoaded = 0;
}

zctAttributeException::zctAttributeException(const zctAttributeException& other)
    : zpExceptionBase(other), mAttribute(other.mAttribute), mType(other.mType)
{
    mAttribute.mLoaded = 0;
}

zctAttributeException::~zctAttributeException() = default;

zpExceptionBase* zctAttributeException::Clone() const
{
    // Gives null instead of throwing when memory runs out.
    return new (std::nothrow) zctAttributeException(*this);
}

void zctAttributeException::Throw() const { throw zctAttributeException(*this); }

void zctAttributeException::Print(std::ostream& out) const
{
    const zctAttBase& a = mAttribute;
    out << "zctAttributeException: attribute type = " << a.mAttributeType << "\n";
    if (a.mIndexSet)
        out << "                       attribute index = " << a.mIndex << "\n";
    else
        out << "                       single instance, attribute index = " << a.mIndex << "\n";
    if (a.mGroupBaseSet)
        out << "                       group base = " << a.mGroupBase << "\n";
    else
        out << "                       ungrouped, base = " << a.mGroupBase << "\n";
    // The closing NULL is shared by both cases: an owner prints its id and ", not NULL", a missing
    // one just "NULL".
    out << "                       formset handle is ";
    if (a.mFormSet)
        out << a.mFormSet->GetIDText() << ", not ";
    out << "NULL\n";
    out << "                       form handle is ";
    if (a.mForm)
        out << a.mForm->GetFormID() << ", not ";
    out << "NULL\n";
    out << "                       type_info name from attribute = " << mType->name() << "\n";
    out << "Inherited info follows\n";
    zpExceptionBase::Print(out);
}
