// The edit-control facade answers from its control and validates through its own answers.
#include "Src/High/SS/Edit/edFECFac.h"

#include <memory>

#include <gtest/gtest.h>

#include "Src/High/SS/Edit/edEdCtl.h"

namespace {

TEST(FieldEditControlFacade, AFieldWithoutLimitsHasNeitherLimit)
{
    zedEditControl control;
    zpString text;
    ASSERT_TRUE(control.Init(text, nullptr, 7, 0, 0, 0).IsOK());
    // The facade works through a pointer to the control, so the control is declared first and
    // outlives it.
    Facade::zedFieldEditControlFacadeImpl facade(&control);
    EXPECT_EQ(facade.HasLowLimit(), 0);
    EXPECT_EQ(facade.HasHighLimit(), 0);
    // A missing limit reads as 0, just as a real limit of 0 would, so callers have to ask
    // HasLowLimit first.
    EXPECT_EQ(facade.GetLowLimit().GetData(), 0u);
    EXPECT_EQ(facade.GetType(), 7);
    EXPECT_EQ(facade.HasMaxLength(), control.HasMaxLength());
    EXPECT_EQ(facade.GetMaxLength(), control.GetMaxLength());
}

TEST(FieldEditControlFacade, LimitsAndFormatComeFromTheControl)
{
    zedEditControl control;
    zpString text;
    ASSERT_TRUE(control.Init(text, nullptr, 4, 1, 0, 10).IsOK());
    zpError err(0);
    // Only the low limit is set, which shows that the two limits are kept apart: the high one
    // still counts as missing.
    zccValue low(err, 11, uint32_t(5), 0);
    ASSERT_TRUE(control.SetLowLimit(low).IsOK());
    Facade::zedFieldEditControlFacadeImpl facade(&control);
    EXPECT_EQ(facade.HasLowLimit(), 1);
    EXPECT_EQ(facade.GetLowLimit().GetData(), 5u);
    EXPECT_EQ(facade.HasHighLimit(), 0);
    EXPECT_TRUE(facade.HasMaxLength());
    EXPECT_EQ(facade.GetMaxLength(), 10);
    EXPECT_EQ(facade.GetType(), 4);
    EXPECT_EQ(facade.GetFormat(), 1);
    EXPECT_TRUE(facade.IsValidFormat());
}

// Answers another type than its control holds.
class RetypedFacade : public Facade::zedFieldEditControlFacadeImpl {
public:
    // The base still gets the control, so everything but type and format is answered from there.
    RetypedFacade(const zedEditControl* control, uint8_t type, uint8_t format)
        : zedFieldEditControlFacadeImpl(control), mType(type), mFormat(format)
    {
    }
    uint8_t GetType() const override { return mType; }
    uint8_t GetFormat() const override { return mFormat; }

private:
    uint8_t mType;
    uint8_t mFormat;
};

TEST(FieldEditControlFacade, ADerivedFacadeIsValidatedWithItsOwnAnswers)
{
    zedEditControl control;
    zpString text;
    ASSERT_TRUE(control.Init(text, nullptr, 4, 1, 0, 0).IsOK());
    EXPECT_TRUE(Facade::zedFieldEditControlFacadeImpl(&control).IsValidFormat());
    // The control holds type 4 with format 1, a valid pair. Had the facade asked the control, each
    // row would come out valid; the rows marked false prove that it asks its own GetType and
    // GetFormat. Format 3 suits type 5 but neither 4 nor 9, so the pair is judged together.
    struct Case {
        uint8_t type, format;
        bool valid;
    } cases[] = {{4, 3, false}, {5, 3, true}, {6, 11, true}, {9, 3, false}, {7, 0, false}};
    for (const Case& c : cases) {
        // Held through the abstract type, so the call has to reach the overrides by virtual
        // dispatch.
        std::unique_ptr<Facade::zedFieldEditControlFacade> facade(new RetypedFacade(&control, c.type, c.format));
        EXPECT_EQ(facade->IsValidFormat(), c.valid) << int(c.type) << "/" << int(c.format);
    }
}

}  // namespace
