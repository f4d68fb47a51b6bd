// The sample host's XML-to-PDF road: payroll XML printed without a host.
#pragma once

#include <string>

// Starts the XML-to-PDF generator over the templates, imports the payroll
// file into a temporary entity, and prints the W-2 copies into "W2-from-xml.pdf"
// and, in text mode, "W2-from-xml.txt" in output (made 0700 when it is new;
// the files 0600, replaced on a rerun). version empty takes the one version
// of the mapping lists. 0 on success; 22 (and no PDF) when the import refused
// an item of the file.
int RunSampleXmlToPdf(const std::string& templates, const std::string& payroll, const std::string& output,
                      const std::string& version = "");

// The same import and calculation, then the employer read through the data model and written
// as MeF XML ("W2W3-mef.xml" in output, private) and read back; prints how many W-2s went each
// way. 0 when every W-2 came back.
int RunSampleXmlToMef(const std::string& templates, const std::string& payroll, const std::string& output,
                      const std::string& version = "");
