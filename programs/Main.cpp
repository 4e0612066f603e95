#include "app/App2.h"

int main(int argc, char* argv[])
{
    {
        CApp2 app(CVersionNumber(1, 4, 39), argc, argv, std::string());
        app.Run();
    }
    return 0;
}
