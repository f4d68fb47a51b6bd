void zouRegisterOutlineStateListClass() {}
