// One-dimensional bar codes: Interleaved 2 of 5 and Code 39, drawn as filled rectangles.
#pragma once

#include <cstdint>
#include <string>

class zPainterBase;

class zif1DBarcodeBase {
public:
    zif1DBarcodeBase() = default;
    virtual ~zif1DBarcodeBase() = default;

    // Device units; resolution in dots per inch.
    virtual void Draw(double x1, double y1, double x2, double y2, double resolution, const std::string& data);
    virtual void DrawRect(double x1, double y1, double x2, double y2) = 0;

    void SetSymbology(int32_t symbology) { mSymbology = symbology; }
    int32_t GetSymbology() const { return mSymbology; }
    void SetOrientation(int32_t orientation) { mOrientation = orientation; }
    int32_t GetOrientation() const { return mOrientation; }
    // Kept only within 0.000999 .. 10 inches.
    void SetModuleWidth(double width);
    double GetModuleWidth() const { return mModuleWidth; }
    static bool IsValidModuleWidth(double width) { return width >= 0.000999 && width <= 10.0; }
    const std::string& GetData() const { return mData; }

    // Element letters N W n w; invalid characters throw a zpCStringException (10277).
    void Encode(std::string& pattern, const std::string& data) const;
    static void EncodeInterleaved2of5(std::string& pattern, const std::string& data);
    static void EncodeCode39(std::string& pattern, const std::string& data);
    static int Code39Index(char c, const std::string& data);

    bool ValidateData(std::string& message, const std::string& data) const;
    void SetData(bool& ok, const std::string& data);

    void DrawPattern(double a, double b, double extent, double resolution, const std::string& data);

    // Lines: version 1, symbology, orientation, module width, data with "~" for blanks.
    void ToString(std::string& text) const;
    // Another version throws std::runtime_error.
    void FromString(const std::string& text);

private:
    int32_t mSymbology = 0;
    int32_t mOrientation = 0;
    double mModuleWidth = 1.0 / 72.0;
    std::string mData = "0";
};

// Bars through a painter.
class zif1DBarcodePDF : public zif1DBarcodeBase {
public:
    explicit zif1DBarcodePDF(zPainterBase* painter) : mPainter(painter) {}
    // Bar length in inches, by the painter's resolution.
    void DrawAt(double x, double y, double barLength, const std::string& data);
    void DrawRect(double x1, double y1, double x2, double y2) override;

private:
    zPainterBase* mPainter;
};

// Each replaced from left to right, going on after the replacement.
void ReplaceAllText(std::string& text, const std::string& find, const std::string& replacement);

// The message and a blank (or "Unknown Error"), then " @ place, line" when a place is given.
[[noreturn]] void ThrowLogicError(const char* message, const char* place, uint32_t line);
[[noreturn]] void ThrowInvalidArgument(const char* message, const char* place, uint32_t line);
[[noreturn]] void ThrowRuntimeError(const char* message, const char* place, uint32_t line);
[[noreturn]] void ThrowRuntimeErrorWithCode(const char* message, int32_t code, const char* place, uint32_t line);
