package android.content;

import java.io.InputStream;
import java.lang.reflect.Field;
import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Element;
import org.w3c.dom.NodeList;

public abstract class Context {
    public static final String AUDIO_SERVICE = "audio";

    public abstract Object getSystemService(String name);

    /**
     * The string of the app's resource `id`: its name from the app's R.string (the stand-in in
     * the activity's package), its text from the app's res/values/strings.xml, which the test
     * build puts on the class path.
     */
    public String getString(int id) {
        try {
            Class<?> strings = Class.forName(getClass().getPackageName() + ".R$string");
            for (Field field : strings.getFields()) {
                if (field.getInt(null) != id) continue;
                try (InputStream xml = Context.class.getResourceAsStream("/res/values/strings.xml")) {
                    if (xml == null) throw new IllegalStateException("no res/values/strings.xml");
                    NodeList all = DocumentBuilderFactory.newInstance().newDocumentBuilder()
                                       .parse(xml).getElementsByTagName("string");
                    for (int i = 0; i < all.getLength(); i++) {
                        Element string = (Element) all.item(i);
                        if (string.getAttribute("name").equals(field.getName()))
                            return string.getTextContent();
                    }
                }
                throw new IllegalStateException("no string " + field.getName() + " in strings.xml");
            }
        } catch (Exception e) {
            throw new IllegalStateException("string resource " + id + ": " + e, e);
        }
        throw new IllegalStateException("no string resource " + id);
    }
}
