void zclRegisterInsertCodeClasses() {}
