// The whole FormML sequence in one call, for the callers that need nothing more.
#include "Component/TaxData/src/zfmlTaxDataFilterContexts.h"
#include "Src/High/FE/Facades/feFormMLFilters.h"
#include "Src/High/SS/_h/zfmlFormMLWriter.h"

namespace formml {

// Runs the FormML writer from options to finished output in a single call, with options, filter
// and writer living only for that call. Where a caller can choose unmapped output, the writer's
// own flag is the opposite of that choice.
void WriteEntityFormML(std::ostream& out, zccEntity* entity, bool unmapped)
{
    zfmlWriteOptions options(nullptr);
    options.SetUnmapped(unmapped);
    zfmlFormMLWriter writer(!unmapped);
    writer.StreamFormSets(out, entity, options);
}

void WriteSelectedFormsFormML(std::ostream& out, zccEntity* entity, const std::vector<zccForm*>& forms,
                              bool unmapped)
{
    zfmlWriteOptions options(nullptr);
    options.SetUnmapped(unmapped);
    zfmlFormMLWriter writer(!unmapped);
    // WriteFormSet takes just the chosen forms and no stream, so Save has to follow to send the
    // result out.
    writer.WriteFormSet(entity, options, forms);
    writer.Save(out);
}

void WriteFilingFormML(std::ostream& out, zccEntity* entity, const FilingFormSetMap& formSets)
{
    // Declared before the options and the writer, so it outlives both.
    zfmlFormMLWriterTaxDataFilingFilterContext filter(&formSets);
    zfmlWriteOptions options(&filter);
    zfmlFormMLWriter writer(true);
    writer.StreamFormSets(out, entity, options);
}

void WritePORFormML(std::ostream& out, zccEntity* entity, bool unmapped)
{
    zfmlFormMLWriterPORFilterContext filter;
    zfmlWriteOptions options(&filter);
    options.SetUnmapped(unmapped);
    zfmlFormMLWriter writer(!unmapped);
    writer.StreamFormSets(out, entity, options);
}

}  // namespace formml
